#pragma once
// The typical inputs the fuzz targets start from, built here rather than kept as binaries:
// fuzz_seeds writes them into a corpus, and the replay drivers mutate them.
#include <cstdint>
#include <string>
#include <vector>

namespace seeds {

using Bytes = std::vector<uint8_t>;

inline void le32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void be32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void be64(Bytes& b, uint64_t v) {
    be32(b, static_cast<uint32_t>(v >> 32));
    be32(b, static_cast<uint32_t>(v));
}

inline void text(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}

inline Bytes riffChunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    le32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

inline Bytes riffForm(const char* type, const Bytes& inner) {
    Bytes b{'R', 'I', 'F', 'F'};
    le32(b, static_cast<uint32_t>(inner.size() + 4));
    text(b, type);
    b.insert(b.end(), inner.begin(), inner.end());
    return b;
}

// A two-track Standard MIDI File: a note, a program change, a SysEx, and the ends of track.
inline Bytes smf() {
    return {'M',  'T',  'h',  'd', 0,    0,    0,    6,   0,    1,    0,    2,    1,    0xE0,
            'M',  'T',  'r',  'k', 0,    0,    0,    13,  0,    0x90, 0x3C, 0x64, 0x83, 0x60,
            0x80, 0x3C, 0,    0,   0xFF, 0x2F, 0,    'M', 'T',  'r',  'k',  0,    0,    0,
            12,   0,    0xC0, 5,   0x87, 0x40, 0xF0, 1,   0xF7, 0,    0xFF, 0x2F, 0};
}

// The same tune as a .rmi: after a display chunk of odd size, in the form's "data" chunk.
inline Bytes rmid() {
    Bytes inner = riffChunk("DISP", {1, 0, 0, 0, 'T', 'o', 'v'});
    const Bytes data = riffChunk("data", smf());
    inner.insert(inner.end(), data.begin(), data.end());
    return riffForm("RMID", inner);
}

// A Nero image: `tracks` audio tracks of one sector each, the disc-at-once chain and the footer.
// A SoundFont's preset data (the sub-chunks of its LIST pdta): programs 0 and 1 in bank 0 and a
// drum kit on program 0 in bank 128, on instruments 0, 1 + 2 and 3; instrument i plays sample i.
inline Bytes soundFontPresets() {
    const auto put = [](Bytes& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
    };
    Bytes phdr, pbag, pmod(10), pgen, inst, ibag, imod, igen, shdr;
    const uint32_t program[] = {0, 1, 0, 0}, bank[] = {0, 0, 128, 0}, firstBag[] = {0, 1, 3, 4};
    for (int p = 0; p < 4; ++p) {
        phdr.insert(phdr.end(), 20, static_cast<uint8_t>('A' + p));
        put(phdr, program[p], 2);
        put(phdr, bank[p], 2);
        put(phdr, firstBag[p], 2);
        put(phdr, 0, 12);
    }
    for (uint32_t i = 0; i <= 4; ++i) {
        put(pbag, i, 2);
        put(pbag, 0, 2);
        put(pgen, i < 4 ? 41 : 0, 2);
        put(pgen, i < 4 ? i : 0, 2);
        inst.insert(inst.end(), 20, static_cast<uint8_t>('a' + i));
        put(inst, i, 2);
        put(ibag, i, 2);
        put(ibag, i, 2);
        put(imod, i < 4 ? 0x0502 : 0, 2);
        put(imod, 0, 8);
        put(igen, i < 4 ? 53 : 0, 2);
        put(igen, i < 4 ? i : 0, 2);
        shdr.insert(shdr.end(), 20, 's');
        put(shdr, i * 100, 4);
        put(shdr, 0, 22);
    }
    Bytes out;
    const char* ids[] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    const Bytes* lists[] = {&phdr, &pbag, &pmod, &pgen, &inst, &ibag, &imod, &igen, &shdr};
    for (int i = 0; i < 9; ++i) {
        const Bytes c = riffChunk(ids[i], *lists[i]);
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

inline Bytes nrg(int tracks) {
    Bytes cue;
    const auto entry = [&cue](int track, int index, int32_t lsn) {
        for (int b : {1, track, index, 0}) cue.push_back(static_cast<uint8_t>(b));
        be32(cue, static_cast<uint32_t>(lsn));
    };
    entry(0, 0, -150);
    for (int t = 0; t < tracks; ++t) {
        entry(t + 1, 0, t == 0 ? -150 : t);
        entry(t + 1, 1, t);
    }
    entry(0xAA, 1, tracks);
    Bytes dao(22, 0);
    dao[20] = 1;
    dao[21] = static_cast<uint8_t>(tracks);
    for (int t = 0; t < tracks; ++t) {
        dao.insert(dao.end(), 10, 0);
        be32(dao, 2352);
        dao.insert(dao.end(), 4, 0);
        for (int at : {t, t, t + 1}) be64(dao, static_cast<uint64_t>(at) * 2352);
    }
    Bytes b(static_cast<size_t>(tracks) * 2352, 0x5A);
    const uint64_t chain = b.size();
    for (const auto& [id, body] :
         {std::pair<const char*, const Bytes&>{"CUEX", cue}, {"DAOX", dao}}) {
        text(b, id);
        be32(b, static_cast<uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
    }
    text(b, "SINF");
    be32(b, 4);
    be32(b, static_cast<uint32_t>(tracks));
    text(b, "END!");
    be32(b, 0);
    text(b, "NER5");
    be64(b, chain);
    return b;
}

// The CD image target's inputs: a kind byte (0 cue sheet, 1 table of contents, 2 Nero image)
// and the sheet or image; the sheets name the target's three-track disc.bin.
inline std::vector<Bytes> cdImageSeeds() {
    const auto with = [](uint8_t kind, const std::string& s) {
        Bytes b{kind};
        text(b, s);
        return b;
    };
    Bytes image{2};
    const Bytes n = nrg(3);
    image.insert(image.end(), n.begin(), n.end());
    return {
        with(0,
             "REM three tones\nCATALOG 0000000000000\nFILE \"disc.bin\" BINARY\n"
             "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
             "  TRACK 02 AUDIO\n    FLAGS DCP\n    INDEX 00 00:00:70\n    INDEX 01 00:01:00\n"
             "  TRACK 03 AUDIO\n    PREGAP 00:00:10\n    INDEX 01 00:02:00\n"),
        with(1,
             "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0 : EN } }\n"
             "TRACK AUDIO\nNO COPY\nFILE \"disc.bin\" 0 00:01:00\n"
             "TRACK AUDIO\nPRE_EMPHASIS\nSILENCE 00:00:05\nFILE \"disc.bin\" 00:01:00 00:01:00\n"
             "START 00:00:05\nTRACK AUDIO\nAUDIOFILE \"disc.bin\" 00:02:00\nINDEX 00:00:30\n"),
        image,
    };
}

}  // namespace seeds
