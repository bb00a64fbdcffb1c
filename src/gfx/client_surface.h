#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/surface_host.h"

struct SurfaceRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// The surface's memory from a pixel to the right: its address and how many of the next pixels
// of the line it holds.
struct SurfaceRun {
    uint32_t* at;
    int32_t n;
};

// Where the surface keeps a piece of itself: its own lines, the lines' parts left and right of
// the field where the field has a block of its own, or that block.
enum class SurfaceBlock : uint8_t { Lines, Sides, Field };

// A piece of a rectangle of the surface: its place in the client and its top-left in the block
// that holds it.
struct SurfacePiece {
    SurfaceRect client;
    SurfaceBlock block;
    int32_t blockX, blockY;
};
// A block's memory as an image: `width` pixels a line (also the distance from one line to the
// next), `height` lines; both zoom times the client's pixels.
struct SurfaceImage {
    const uint32_t* data;
    int32_t width, height;
};
constexpr int32_t kMostSurfacePieces = 6;

// The window's client area as the program draws it: 0x00RRGGBB pixels (with the host's opaque
// bits), client size, top line first. At a zoom of 2 to 4 every pixel is held as a zoom x zoom
// block (nearest neighbour): the program draws in the client's own pixels, and the surface's
// memory is what the window shows, zoom times as wide and as high. Pieces of the 8-bit back buffer
// are copied into it through the GamePalette; the edges are drawn into it as lines. It does not
// exist before the first move or resize of the window.
//
// The play field's rectangle may keep its pixels in a block of their own, in rows of exactly its
// width (SurfaceHost::fieldApart). The lines beside it then keep only their parts left and right
// of it, one after the other (the Sides, where the field's lines lay in the surface's own lines),
// and the memory the field's rectangle took in those lines goes back to the host. The block's rows
// turn with the scrolling background: fieldTop() is the row that holds the field's first line. The
// surface remembers what the block shows as palette indices, so that a copy of the whole field
// converts only what differs; every write goes through the functions below, which keep that
// knowledge true (a write of any other kind into the block makes the next copy convert everything).
class ClientSurface {
public:
    ClientSurface() = default;
    ClientSurface(const ClientSurface&) = delete;
    ClientSurface& operator=(const ClientSurface&) = delete;
    ~ClientSurface();

    // The window's table from now on (the defaults until then). Before the surface is made.
    void connect(const SurfaceHost& host) { host_ = &host; }
    const SurfaceHost& host() const { return *host_; }
    // From the next resize on (1 to 4); the surface goes until then.
    void setZoom(int32_t zoom);
    int32_t zoom() const { return zoom_; }

    // (Re)creates the surface for a client size, filled with one colour; the field's block goes,
    // until place() gives it again.
    void resize(int32_t width, int32_t height, uint32_t fill);
    // No surface any more: as before the first resize.
    void release();
    void fill(uint32_t colour);
    // Where the layout puts the field (client coordinates). With the host's fieldApart the
    // rectangle's pixels move into a block of their own, otherwise (or when it is cleared) back
    // into the surface's lines; the picture stays the same. Cut to the surface.
    void place(int32_t x, int32_t y, int32_t w, int32_t h);
    // Memory to write from pixel (x, y) on: 1 to n pixels of the line. For a pixel inside the
    // surface and n >= 1, at zoom 1 (putRow writes at any zoom).
    SurfaceRun run(int32_t x, int32_t y, int32_t n);
    // n pixels of colours (with the opaque bits) from (x, y) to the right, inside one line.
    void putRow(int32_t x, int32_t y, const uint32_t* colours, int32_t n);
    // The copy from the back buffer (top-line coordinates): a w x h rectangle from buffer
    // (srcX, srcY) to client (dstX, dstY), each index through the GamePalette. Whatever lies
    // outside the buffer or the surface is left out.
    void copyFromBuffer(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                        int32_t dstY);
    // One pixel-wide horizontal or vertical line from (x0, y0) to (x1, y1), leaving out the end.
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);

    // The pixel at (x, y), wherever it is kept; for a pixel inside the surface.
    uint32_t pixel(int32_t x, int32_t y) const;
    // A rectangle in the pieces that show it: one or two in the field's block (if it meets the
    // field; two where its lines wrap round the block's end) and up to four around it in the
    // surface's lines. Returns their number; the rectangle is first cut to the surface.
    int32_t pieces(SurfaceRect r, SurfacePiece (&out)[kMostSurfacePieces]) const;
    // The palette entry as the surface holds it.
    uint32_t colour(uint8_t index) const;

    bool exists() const { return exists_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The surface's memory (width x height lines, whole only while the field has no block of
    // its own) and the field's block (field().w x field().h, or nothing when field().w == 0);
    // each of them zoom times as wide and as high in memory, and fieldTop() counts the client's
    // lines. The window shows the pieces from image(piece.block).
    const uint32_t* pixels() const { return pixels_.data; }
    const uint32_t* fieldPixels() const { return fieldPixels_.data; }
    SurfaceImage image(SurfaceBlock block) const;
    SurfaceRect field() const { return field_; }
    int32_t fieldTop() const { return fieldTop_; }

private:
    // Memory from the host, or the heap where it has none.
    struct Block {
        uint32_t* data = nullptr;
        std::size_t size = 0;
        bool host = false;  // the host's memory, not the heap's
    };
    void take(Block& b, std::size_t n);
    void giveBack(Block& b);
    std::size_t fieldRow(int32_t y) const;
    SurfaceRun locate(int32_t x, int32_t y, int32_t n) const;
    void dropField();
    void joinField();
    SurfaceRect cut(SurfaceRect r) const;
    std::size_t stride() const { return static_cast<std::size_t>(width_) * zoom_; }
    // Beside a field with a block of its own: where the Sides begin in the surface's memory, the
    // length of their lines, and how many memory lines they have.
    std::size_t sidesStart() const { return static_cast<std::size_t>(field_.y) * zoom_ * stride(); }
    std::size_t sidesStride() const { return static_cast<std::size_t>(width_ - field_.w) * zoom_; }
    std::size_t sidesLines() const { return static_cast<std::size_t>(field_.h) * zoom_; }
    void splitSides();
    void joinSides();
    std::size_t strideAt(const uint32_t* at) const;
    void spread(uint32_t* first, int32_t n, std::size_t lineStride) const;
    void convertZoomed(const uint8_t* src, uint32_t* dst, int32_t n, const uint32_t* colours,
                       std::size_t lineStride) const;
    int32_t fieldMoved(int32_t sx, int32_t sy) const;
    void copyIntoField(int32_t sx, int32_t sy, const uint32_t* colours);

    static constexpr SurfaceHost kUnshown{};
    const SurfaceHost* host_ = &kUnshown;
    Block pixels_;
    std::size_t capacity_ = 0;  // of pixels_: a smaller size keeps its memory
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t zoom_ = 1;
    bool exists_ = false;
    Block fieldPixels_;
    SurfaceRect field_;  // w == 0: no block of its own
    int32_t fieldTop_ = 0;
    // What the block shows, as palette indices in the block's own rows, and the colours they
    // were converted with; fieldShownKnown is false once anything else has written the block.
    std::vector<uint8_t> fieldShown_;
    uint32_t fieldColours_[256] = {};
    bool fieldShownKnown_ = false;
};

extern ClientSurface windowDC;

// The program's names for windowDC's functions.
inline void resizeClientSurface(int32_t width, int32_t height, uint32_t fill) {
    windowDC.resize(width, height, fill);
}
inline void fillClientSurface(uint32_t colour) {
    windowDC.fill(colour);
}
inline void placeSurfaceField(int32_t x, int32_t y, int32_t w, int32_t h) {
    windowDC.place(x, y, w, h);
}
inline SurfaceRun surfaceRun(int32_t x, int32_t y, int32_t n) {
    return windowDC.run(x, y, n);
}
inline void surfacePutRow(int32_t x, int32_t y, const uint32_t* colours, int32_t n) {
    windowDC.putRow(x, y, colours, n);
}
inline uint32_t surfacePixel(int32_t x, int32_t y) {
    return windowDC.pixel(x, y);
}
inline int32_t surfacePieces(SurfaceRect r, SurfacePiece (&out)[kMostSurfacePieces]) {
    return windowDC.pieces(r, out);
}
inline void copyBufferToWindow(int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t dstX,
                               int32_t dstY) {
    windowDC.copyFromBuffer(srcX, srcY, w, h, dstX, dstY);
}
inline void drawSurfaceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    windowDC.drawLine(x0, y0, x1, y1, colour);
}
inline uint32_t surfaceColour(uint8_t index) {
    return windowDC.colour(index);
}

// The palette entry as 0x00RRGGBB.
uint32_t paletteColour(uint8_t index);
