#include "gfx/client_surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gfx/back_buffer.h"
#include "gfx/graphics_sheet.h"
#include "gfx/palette_lookup.h"

ClientSurface windowDC;

ClientSurface::~ClientSurface() {
    dropField();
    giveBack(pixels_);
}

void ClientSurface::take(Block& b, std::size_t n) {
    void* shared = n > 0 ? host_->allocate(n * sizeof(uint32_t)) : nullptr;
    b.data = shared != nullptr ? static_cast<uint32_t*>(shared)
                               : (n > 0 ? std::allocator<uint32_t>().allocate(n) : nullptr);
    b.size = n;
    b.host = shared != nullptr;
}

void ClientSurface::giveBack(Block& b) {
    if (b.data != nullptr && !host_->release(b.data))
        std::allocator<uint32_t>().deallocate(b.data, b.size);
    b = Block{};
}

// The block's row that holds the field's line y (0: its first).
std::size_t ClientSurface::fieldRow(int32_t y) const {
    return static_cast<std::size_t>((y + fieldTop_) % field_.h);
}

// The memory of pixel (x, y) (the top-left of its block at a zoom) and how many of the next
// pixels of the line lie in the same block.
SurfaceRun ClientSurface::locate(int32_t x, int32_t y, int32_t n) const {
    const SurfaceRect& f = field_;
    const std::size_t z = static_cast<std::size_t>(zoom_);
    if (f.w > 0 && y >= f.y && y < f.y + f.h) {
        if (x >= f.x && x < f.x + f.w)
            return {&fieldPixels_.data[fieldRow(y - f.y) * z * z * f.w + (x - f.x) * z],
                    std::min(n, f.x + f.w - x)};
        const std::size_t line =
            sidesStart() + static_cast<std::size_t>(y - f.y) * z * sidesStride();
        if (x < f.x) return {&pixels_.data[line + x * z], std::min(n, f.x - x)};
        return {&pixels_.data[line + (x - f.w) * z], n};
    }
    return {&pixels_.data[static_cast<std::size_t>(y) * z * stride() + x * z], n};
}

// The distance from one line of memory to the next where at lies.
std::size_t ClientSurface::strideAt(const uint32_t* at) const {
    const bool inField = fieldPixels_.size > 0 && at >= fieldPixels_.data &&
                         at < fieldPixels_.data + fieldPixels_.size;
    if (inField) return static_cast<std::size_t>(field_.w) * zoom_;
    const uint32_t* sides = pixels_.data + sidesStart();
    if (field_.w > 0 && at >= sides && at < sides + sidesLines() * sidesStride())
        return sidesStride();
    return stride();
}

// The lines beside the field, moved together into the Sides; the memory they leave goes back to
// the host. Each line moves to where no line still to be moved lies (the first first).
void ClientSurface::splitSides() {
    const std::size_t z = static_cast<std::size_t>(zoom_), whole = stride(), side = sidesStride(),
                      left = static_cast<std::size_t>(field_.x) * z,
                      fieldWidth = static_cast<std::size_t>(field_.w) * z;
    uint32_t* start = pixels_.data + sidesStart();
    for (std::size_t line = 0; line < sidesLines(); ++line) {
        const uint32_t* from = start + line * whole;
        uint32_t* to = start + line * side;
        std::memmove(to, from, left * sizeof(uint32_t));
        std::memmove(to + left, from + left + fieldWidth, (side - left) * sizeof(uint32_t));
    }
    if (pixels_.host)
        host_->discard(start + sidesLines() * side,
                       sidesLines() * (whole - side) * sizeof(uint32_t));
}

// The Sides spread out into whole lines again, the last first.
void ClientSurface::joinSides() {
    const std::size_t z = static_cast<std::size_t>(zoom_), whole = stride(), side = sidesStride(),
                      left = static_cast<std::size_t>(field_.x) * z,
                      fieldWidth = static_cast<std::size_t>(field_.w) * z;
    uint32_t* start = pixels_.data + sidesStart();
    for (std::size_t line = sidesLines(); line-- > 0;) {
        const uint32_t* from = start + line * side;
        uint32_t* to = start + line * whole;
        std::memmove(to + left + fieldWidth, from + left, (side - left) * sizeof(uint32_t));
        std::memmove(to, from, left * sizeof(uint32_t));
    }
}

// At a zoom, the first memory line of n pixels' blocks, already written, copied to the others.
void ClientSurface::spread(uint32_t* first, int32_t n, std::size_t lineStride) const {
    const std::size_t count = static_cast<std::size_t>(n) * zoom_;
    for (int32_t k = 1; k < zoom_; ++k) std::copy_n(first, count, first + k * lineStride);
}

// A row of indices into the memory at dst, each pixel zoom times across and down.
void ClientSurface::convertZoomed(const uint8_t* src, uint32_t* dst, int32_t n,
                                  const uint32_t* colours, std::size_t lineStride) const {
    if (zoom_ == 1) {
        convertIndexedRow(src, dst, n, colours);
        return;
    }
    uint32_t* out = dst;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t c = colours[src[i]];
        for (int32_t k = 0; k < zoom_; ++k) *out++ = c;
    }
    spread(dst, n, lineStride);
}

// Lets go of the field's block, whatever it holds.
void ClientSurface::dropField() {
    field_ = SurfaceRect{};
    fieldTop_ = 0;
    fieldShownKnown_ = false;
    giveBack(fieldPixels_);
}

// Moves the field's pixels back into the surface's own lines and lets go of its block.
void ClientSurface::joinField() {
    const SurfaceRect f = field_;
    const std::size_t z = static_cast<std::size_t>(zoom_), w = f.w * z;
    if (f.w > 0) joinSides();
    if (f.w > 0)
        for (int32_t row = 0; row < f.h; ++row)
            for (std::size_t k = 0; k < z; ++k)
                std::copy_n(&fieldPixels_.data[(fieldRow(row) * z + k) * w], w,
                            &pixels_.data[((f.y + row) * z + k) * stride() + f.x * z]);
    dropField();
}

SurfaceRect ClientSurface::cut(SurfaceRect r) const {
    const int32_t x1 = std::min(r.x + std::max(r.w, 0), width_);
    const int32_t y1 = std::min(r.y + std::max(r.h, 0), height_);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    r.w = std::max(x1 - r.x, 0);
    r.h = std::max(y1 - r.y, 0);
    return r;
}

uint32_t paletteColour(uint8_t index) {
    const PaletteEntry& e = gamePalette.entries[index];
    return (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
}

uint32_t ClientSurface::colour(uint8_t index) const {
    return paletteColour(index) | host_->opaqueBits;
}

void ClientSurface::setZoom(int32_t zoom) {
    const int32_t z = std::clamp(zoom, 1, 4);
    if (z == zoom_) return;
    release();
    zoom_ = z;
}

void ClientSurface::resize(int32_t width, int32_t height, uint32_t fill) {
    host_->willChange();
    // The field's block goes first: the layout places it again in the new size.
    dropField();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::size_t n = stride() * height_ * zoom_;
    if (n > capacity_) {
        // The new memory before the old goes, as a growing vector does it.
        Block grown;
        take(grown, n);
        giveBack(pixels_);
        pixels_ = grown;
        capacity_ = n;
    }
    pixels_.size = capacity_;
    std::fill_n(pixels_.data, n, fill | host_->opaqueBits);
    exists_ = true;
}

void ClientSurface::release() {
    host_->willChange();
    dropField();
    giveBack(pixels_);
    capacity_ = 0;
    width_ = height_ = 0;
    exists_ = false;
}

void ClientSurface::fill(uint32_t colour) {
    host_->willChange();
    const uint32_t c = colour | host_->opaqueBits;
    const std::size_t all = stride() * height_ * zoom_;
    if (field_.w > 0) {
        // The lines above the field, the Sides, the lines below: not the memory given back.
        const std::size_t below = sidesStart() + sidesLines() * stride();
        std::fill_n(pixels_.data, sidesStart() + sidesLines() * sidesStride(), c);
        std::fill_n(pixels_.data + below, all - below, c);
    } else {
        std::fill_n(pixels_.data, all, c);
    }
    std::fill_n(fieldPixels_.data, fieldPixels_.size, c);
    fieldShownKnown_ = false;
    if (exists_) host_->changed(0, 0, width_, height_);
}

void ClientSurface::place(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!exists_) return;
    const SurfaceRect want = host_->fieldApart ? cut({x, y, w, h}) : SurfaceRect{};
    const SurfaceRect& f = field_;
    if (want.x == f.x && want.y == f.y && want.w == f.w && want.h == f.h) return;
    host_->willChange();
    joinField();
    if (want.w == 0 || want.h == 0) return;
    const std::size_t z = static_cast<std::size_t>(zoom_), bw = want.w * z;
    take(fieldPixels_, bw * want.h * z);
    for (std::size_t row = 0; row < want.h * z; ++row)
        std::copy_n(&pixels_.data[(want.y * z + row) * stride() + want.x * z], bw,
                    &fieldPixels_.data[row * bw]);
    field_ = want;
    splitSides();
    fieldShown_.assign(static_cast<std::size_t>(want.w) * want.h, 0);
}

SurfaceRun ClientSurface::run(int32_t x, int32_t y, int32_t n) {
    const SurfaceRun r = locate(x, y, n);
    if (fieldPixels_.size > 0 && r.at >= fieldPixels_.data &&
        r.at < fieldPixels_.data + fieldPixels_.size)
        fieldShownKnown_ = false;
    return r;
}

void ClientSurface::putRow(int32_t x, int32_t y, const uint32_t* colours, int32_t n) {
    for (int32_t done = 0; done < n;) {
        const SurfaceRun r = run(x + done, y, n - done);
        uint32_t* out = r.at;
        for (int32_t i = 0; i < r.n; ++i)
            for (int32_t k = 0; k < zoom_; ++k) *out++ = colours[done + i];
        spread(r.at, r.n, strideAt(r.at));
        done += r.n;
    }
}

uint32_t ClientSurface::pixel(int32_t x, int32_t y) const {
    return *locate(x, y, 1).at;
}

int32_t ClientSurface::pieces(SurfaceRect r, SurfacePiece (&out)[kMostSurfacePieces]) const {
    r = cut(r);
    if (r.w == 0 || r.h == 0) return 0;
    const SurfaceRect& f = field_;
    const int32_t y0 = std::max(r.y, f.y), y1 = std::min(r.y + r.h, f.y + f.h);
    if (f.w == 0 || y0 >= y1) {
        out[0] = {r, SurfaceBlock::Lines, r.x, r.y};
        return 1;
    }
    int32_t n = 0;
    const int32_t x0 = std::clamp(r.x, f.x, f.x + f.w), x1 = std::clamp(r.x + r.w, f.x, f.x + f.w);
    if (x0 < x1) {
        // The block's rows from the piece's first line on, up to the block's end and from its
        // start.
        const int32_t first = static_cast<int32_t>(fieldRow(y0 - f.y));
        const int32_t toEnd = std::min(y1 - y0, f.h - first);
        out[n++] = {{x0, y0, x1 - x0, toEnd}, SurfaceBlock::Field, x0 - f.x, first};
        if (toEnd < y1 - y0)
            out[n++] = {
                {x0, y0 + toEnd, x1 - x0, y1 - y0 - toEnd}, SurfaceBlock::Field, x0 - f.x, 0};
    }
    // Around it: the lines above and below in full, then the Sides left and right of it.
    const int32_t leftEnd = std::min(x0, r.x + r.w), rightStart = std::max(x1, r.x);
    const SurfacePiece around[4] = {
        {{r.x, r.y, r.w, y0 - r.y}, SurfaceBlock::Lines, r.x, r.y},
        {{r.x, y1, r.w, r.y + r.h - y1}, SurfaceBlock::Lines, r.x, y1},
        {{r.x, y0, leftEnd - r.x, y1 - y0}, SurfaceBlock::Sides, r.x, y0 - f.y},
        {{rightStart, y0, r.x + r.w - rightStart, y1 - y0},
         SurfaceBlock::Sides,
         rightStart - f.w,
         y0 - f.y}};
    for (const SurfacePiece& a : around)
        if (a.client.w > 0 && a.client.h > 0) out[n++] = a;
    return n;
}

SurfaceImage ClientSurface::image(SurfaceBlock block) const {
    const int32_t z = zoom_;
    switch (block) {
        case SurfaceBlock::Field:
            return {fieldPixels_.data, z * field_.w, z * field_.h};
        case SurfaceBlock::Sides:
            return {pixels_.data + sidesStart(), static_cast<int32_t>(sidesStride()),
                    static_cast<int32_t>(sidesLines())};
        case SurfaceBlock::Lines:
            break;
    }
    return {pixels_.data, z * width_, z * height_};
}

namespace {

constexpr int32_t kChunk = 32;  // pixels compared, and converted again, together

// Whether the n indices (at most a chunk) at a and b are the same; a whole chunk in four words.
bool samePiece(const uint8_t* a, const uint8_t* b, int32_t n) {
    if (n < kChunk) return std::memcmp(a, b, static_cast<std::size_t>(n)) == 0;
    uint64_t differ = 0;
    for (int32_t i = 0; i < kChunk; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        differ |= x ^ y;
    }
    return differ == 0;
}

}  // namespace

// How many lines the picture moved down since the block was last written: one while the
// background scrolls, none when the same step is shown again (a repaint). Guessed from a few
// lines; a wrong guess costs time, never a pixel.
int32_t ClientSurface::fieldMoved(int32_t sx, int32_t sy) const {
    const SurfaceRect& f = field_;
    if (f.h < 4) return 0;
    int32_t same[2] = {0, 0};
    for (const int32_t y : {f.h / 4, f.h / 2, 3 * f.h / 4}) {
        const uint8_t* now = bufferPixel(sx, sy + y);
        for (int32_t moved = 0; moved < 2; ++moved) {
            const uint8_t* before = &fieldShown_[fieldRow(y - moved) * f.w];
            for (int32_t x = 0; x < f.w; ++x) same[moved] += now[x] == before[x];
        }
    }
    return same[1] > same[0] ? 1 : 0;
}

// The whole field from buffer (sx, sy) into its block: where the block is known, only the pieces
// of each line that differ from what the block shows there, once its rows have turned with the
// picture; otherwise every pixel.
void ClientSurface::copyIntoField(int32_t sx, int32_t sy, const uint32_t* colours) {
    const SurfaceRect& f = field_;
    const std::size_t w = static_cast<std::size_t>(f.w);
    const std::size_t z = static_cast<std::size_t>(zoom_), lineStride = w * z;
    if (!fieldShownKnown_ || fieldShown_.size() != w * f.h ||
        !std::equal(colours, colours + 256, fieldColours_)) {
        for (int32_t y = 0; y < f.h; ++y) {
            const uint8_t* src = bufferPixel(sx, sy + y);
            convertZoomed(src, &fieldPixels_.data[fieldRow(y) * z * lineStride], f.w, colours,
                          lineStride);
            std::memcpy(&fieldShown_[fieldRow(y) * w], src, w);
        }
        std::copy_n(colours, 256, fieldColours_);
        fieldShownKnown_ = true;
        return;
    }
    fieldTop_ = (fieldTop_ + f.h - fieldMoved(sx, sy)) % f.h;
    for (int32_t y = 0; y < f.h; ++y) {
        const uint8_t* src = bufferPixel(sx, sy + y);
        uint8_t* shown = &fieldShown_[fieldRow(y) * w];
        uint32_t* dst = &fieldPixels_.data[fieldRow(y) * z * lineStride];
        // Runs of differing chunks, each converted in one piece (a line's last pixels short of a
        // chunk are compared as one piece of their own).
        for (int32_t x = 0; x < f.w;) {
            int32_t end = x;
            while (end < f.w && !samePiece(src + end, shown + end, std::min(kChunk, f.w - end)))
                end = std::min(end + kChunk, f.w);
            if (end == x) {
                x = std::min(x + kChunk, f.w);
                continue;
            }
            convertZoomed(src + x, dst + x * z, end - x, colours, lineStride);
            std::memcpy(shown + x, src + x, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
}

void ClientSurface::copyFromBuffer(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                                   int32_t dstY) {
    if (!exists_) return;
    host_->willChange();
    // Clip against the buffer, then against the surface, moving both ends together.
    const int32_t bufferHeight = backBuffer.height;
    int32_t sx = srcX, sy = srcY, dx = dstX, dy = dstY, cw = w, ch = h;
    auto clip = [&](int32_t& a, int32_t& b, int32_t& len, int32_t limitA, int32_t limitB) {
        int32_t cut = std::max({0, -a, -b});
        a += cut;
        b += cut;
        len -= cut;
        len = std::min({len, limitA - a, limitB - b});
    };
    clip(sx, dx, cw, kBufferWidth, width_);
    clip(sy, dy, ch, bufferHeight, height_);
    if (cw <= 0 || ch <= 0) return;

    uint32_t colours[256];
    for (int32_t i = 0; i < 256; ++i) colours[i] = colour(static_cast<uint8_t>(i));
    const SurfaceRect& f = field_;
    if (f.w > 0 && dx == f.x && dy == f.y && cw == f.w && ch == f.h) {
        copyIntoField(sx, sy, colours);
    } else {
        for (int32_t row = 0; row < ch; ++row) {
            const uint8_t* src = bufferPixel(sx, sy + row);
            for (int32_t done = 0; done < cw;) {
                const SurfaceRun r = run(dx + done, dy + row, cw - done);
                convertZoomed(src + done, r.at, r.n, colours, strideAt(r.at));
                done += r.n;
            }
        }
    }
    host_->changed(dx, dy, cw, ch);
}

void ClientSurface::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    if (!exists_) return;
    host_->willChange();
    auto put = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        uint32_t* at = run(x, y, 1).at;
        const std::size_t lineStride = strideAt(at);
        for (int32_t k = 0; k < zoom_; ++k)
            std::fill_n(at + k * lineStride, zoom_, colour | host_->opaqueBits);
    };
    if (y0 == y1) {
        const int32_t step = x1 >= x0 ? 1 : -1;
        for (int32_t x = x0; x != x1; x += step) put(x, y0);
    } else if (x0 == x1) {
        const int32_t step = y1 >= y0 ? 1 : -1;
        for (int32_t y = y0; y != y1; y += step) put(x0, y);
    }
    const int32_t x = std::min(x0, x1), y = std::min(y0, y1);
    host_->changed(x, y, std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
}
