// The SoundFont as a tune needs it: the presets of the tune's programs in every bank, their
// instruments renumbered, the sample headers whole, and the file read through it as one.
#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/text_file.h"
#include "platform/fluid/soundfont_subset.h"

namespace {

std::string le(uint32_t v, int bytes) {
    std::string b(static_cast<size_t>(bytes), '\0');
    for (int i = 0; i < bytes && i < 4; ++i)
        b[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return b;
}

std::string chunk(const std::string& id, const std::string& body) {
    return id + le(static_cast<uint32_t>(body.size()), 4) + body;
}

std::string name20(const std::string& n) {
    return n + std::string(20 - n.size(), '\0');
}

struct Preset {
    std::string name;
    int program, bank;
    std::vector<int> instruments;  // one zone each
};

// Preset data with one generator per zone: a preset zone names its instrument, an instrument
// zone its sample (instrument i plays sample i); one modulator in each instrument zone.
std::string presetData(const std::vector<Preset>& presets, int instruments, bool damaged = false) {
    std::string phdr, pbag, pgen, inst, ibag, igen, imod, shdr;
    int bags = 0;
    for (const Preset& p : presets) {
        phdr += name20(p.name) + le(p.program, 2) + le(p.bank, 2) + le(bags, 2) + le(0, 12);
        for (int i : p.instruments) {
            pbag += le(bags, 2) + le(0, 2);
            pgen += le(41, 2);
            pgen += le(damaged ? 99 : i, 2);
            ++bags;
        }
    }
    phdr += name20("EOP") + le(0, 2) + le(0, 2) + le(bags, 2) + le(0, 12);
    pbag += le(bags, 2) + le(0, 2);
    pgen += le(0, 4);
    for (int i = 0; i < instruments; ++i) {
        const std::string digit(1, static_cast<char>('0' + i));
        inst += name20("I" + digit) + le(i, 2);
        ibag += le(i, 2) + le(i, 2);
        igen += le(53, 2) + le(i, 2);
        imod += le(0x0502, 2) + le(48, 2) + le(960 + i, 2) + le(0, 4);
        shdr += name20("S" + digit) + le(i * 100, 4) + le(0, 22);
    }
    inst += name20("EOI") + le(instruments, 2);
    ibag += le(instruments, 2) + le(instruments, 2);
    igen += le(0, 4);
    imod += le(0, 10);
    shdr += name20("EOS") + le(0, 26);
    return chunk("phdr", phdr) + chunk("pbag", pbag) + chunk("pmod", le(0, 10)) +
           chunk("pgen", pgen) + chunk("inst", inst) + chunk("ibag", ibag) + chunk("imod", imod) +
           chunk("igen", igen) + chunk("shdr", shdr);
}

// The body of the sub-chunk `id` in preset data.
std::string part(const std::string& pdta, const char* id) {
    for (size_t at = 0; at + 8 <= pdta.size();) {
        uint32_t n = 0;
        std::memcpy(&n, pdta.data() + at + 4, 4);
        if (pdta.compare(at, 4, id) == 0) return pdta.substr(at + 8, n);
        at += 8 + n;
    }
    return {};
}

int u16(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

std::string subset(const std::string& pdta, const std::bitset<128>& programs, bool* ok) {
    std::vector<uint8_t> out;
    *ok = subsetPresetData(reinterpret_cast<const uint8_t*>(pdta.data()), pdta.size(), programs,
                           &out);
    return {out.begin(), out.end()};
}

const std::vector<Preset> kPresets{
    {"Piano", 0, 0, {0}},     {"Strings", 5, 0, {1, 2}}, {"Drums", 0, 128, {2}},
    {"Strings 2", 5, 8, {3}}, {"Organ", 19, 0, {4}},
};

TEST(SoundFontSubset, KeepsThePresetsOfTheProgramsInEveryBankAndTheirInstruments) {
    const std::string pdta = presetData(kPresets, 5);
    bool ok = false;
    const std::string out = subset(pdta, std::bitset<128>().set(5), &ok);
    ASSERT_TRUE(ok);
    const std::string phdr = part(out, "phdr"), pgen = part(out, "pgen"), inst = part(out, "inst"),
                      igen = part(out, "igen"), imod = part(out, "imod");
    ASSERT_EQ(phdr.size(), 3u * 38);
    EXPECT_EQ(phdr.substr(0, 7), "Strings");
    EXPECT_EQ(phdr.substr(38, 9), "Strings 2");
    EXPECT_EQ(u16(phdr, 38 + 22), 8);  // its bank
    EXPECT_EQ(phdr.substr(76, 3), "EOP");
    EXPECT_EQ(u16(phdr, 76 + 24), 3);  // three zones before the end
    ASSERT_EQ(inst.size(), 4u * 22);   // I1, I2, I3 and the end
    EXPECT_EQ(inst.substr(0, 2), "I1");
    EXPECT_EQ(inst.substr(44, 2), "I3");
    // The preset zones name the instruments by their new numbers.
    ASSERT_EQ(pgen.size(), 4u * 4);
    EXPECT_EQ(u16(pgen, 2), 0);
    EXPECT_EQ(u16(pgen, 6), 1);
    EXPECT_EQ(u16(pgen, 10), 2);
    // An instrument keeps its own generators and modulators; every sample stays where it was.
    EXPECT_EQ(u16(igen, 2), 1);
    EXPECT_EQ(u16(imod, 4), 961);
    EXPECT_EQ(u16(imod, 24), 963);
    EXPECT_EQ(part(out, "shdr"), part(pdta, "shdr"));
    // A program and a drum kit share program 0: both are kept.
    const std::string zero = part(subset(pdta, std::bitset<128>().set(0), &ok), "phdr");
    ASSERT_TRUE(ok);
    ASSERT_EQ(zero.size(), 3u * 38);
    EXPECT_EQ(zero.substr(38, 5), "Drums");
}

TEST(SoundFontSubset, RefusesDamagedPresetDataAndProgramsItLacks) {
    const std::string good = presetData(kPresets, 5);
    std::string cutPbag = good;
    cutPbag.replace(good.find("pbag") + 4, 4, le(7, 4));  // not whole records
    std::string noShdr = good.substr(0, good.find("shdr"));
    std::string backwards = good;
    // The second preset's first zone before the first preset's.
    backwards.replace(good.find("phdr") + 8 + 38 + 24, 2, le(0, 2));
    backwards.replace(good.find("phdr") + 8 + 24, 2, le(1, 2));
    const struct {
        const char* what;
        std::string pdta;
        int program;
    } cases[] = {
        {"a program no preset has", good, 7},
        {"an instrument beyond the list", presetData(kPresets, 5, true), 5},
        {"a list that is not whole records", cutPbag, 5},
        {"no sample headers", noShdr, 5},
        {"zones that run backwards", backwards, 0},
        {"a chunk longer than the data", good.substr(0, good.size() - 4), 5},
        {"nothing", "", 5},
    };
    for (const auto& c : cases) {
        bool ok = true;
        subset(c.pdta, std::bitset<128>().set(static_cast<size_t>(c.program)), &ok);
        EXPECT_FALSE(ok) << c.what;
    }
}

std::string soundFont(const std::string& pdta, bool pdtaLast = true) {
    const std::string info = chunk("LIST", "INFO" + chunk("ifil", le(2, 2) + le(1, 2)));
    const std::string sdta = chunk("LIST", "sdta" + chunk("smpl", std::string(1000, '\x11')));
    const std::string presets = chunk("LIST", "pdta" + pdta);
    const std::string body = pdtaLast ? info + sdta + presets : info + presets + sdta;
    return "RIFF" + le(static_cast<uint32_t>(body.size() + 4), 4) + "sfbk" + body;
}

TEST(SoundFontSubset, TheFileReadsAsOneWithTheNewPresetDataAtItsEnd) {
    const std::string dir = std::string(TOVRIN_TEST_TMP) + "/soundfont-subset";
    std::filesystem::create_directories(dir);
    const std::string pdta = presetData(kPresets, 5);
    const std::string file = soundFont(pdta);
    writeText(dir + "/font.sf2", file);
    FileSource source;
    ASSERT_TRUE(openFileSource((dir + "/font.sf2").c_str(), &source));
    SoundFontSubset sub;
    ASSERT_TRUE(makeSoundFontSubset(source, std::bitset<128>().set(5), &sub));
    bool ok = false;
    const std::string presets = subset(pdta, std::bitset<128>().set(5), &ok);
    const std::string expected = "RIFF" + le(static_cast<uint32_t>(sub.size() - 8), 4) +
                                 file.substr(8, file.find("LIST", file.find("sdta")) - 8) +
                                 chunk("LIST", "pdta" + presets);
    ASSERT_EQ(sub.size(), expected.size());
    // Read in pieces of odd sizes, across the RIFF size and the end of the kept bytes.
    std::string read(expected.size(), '\0');
    for (size_t at = 0, n = 1; at < read.size(); at += n, n = n * 3 % 97 + 1) {
        n = std::min(n, read.size() - at);
        ASSERT_TRUE(readSoundFontSubset(sub, source, at, read.data() + at, n)) << at;
    }
    EXPECT_EQ(read, expected);
    char byte = 0;
    EXPECT_FALSE(readSoundFontSubset(sub, source, sub.size(), &byte, 1));
    EXPECT_FALSE(readSoundFontSubset(sub, source, sub.size() - 1, read.data(), 2));
    closeFileSource(&source);

    // Preset data before the samples, or no SoundFont at all: FluidSynth reads the file itself.
    for (const std::string& other :
         {soundFont(pdta, false), "RIFF" + file.substr(4, 4) + "WAVE" + file.substr(12),
          file.substr(0, file.size() - 2)}) {
        writeText(dir + "/other.sf2", other);
        ASSERT_TRUE(openFileSource((dir + "/other.sf2").c_str(), &source));
        SoundFontSubset none;
        EXPECT_FALSE(makeSoundFontSubset(source, std::bitset<128>().set(5), &none));
        closeFileSource(&source);
    }
}

}  // namespace
