#pragma once
#include <cstdint>
#include <string>

// Dialog templates are data; one builder per platform turns them into real dialogs.
// Positions and sizes are dialog units of the dialog font.
enum class DialogItemKind : uint8_t {
    EtchedFrame,
    Text,         // left-aligned static text
    TextCentred,  // centred static text
    TextRight,    // right-aligned static text
    RadioButton,  // automatic
    PushRadio,    // automatic radio button drawn as a push button
    CheckBox,     // automatic
    PushButton,
    DefaultPushButton,
    GroupBox,
    Edit,        // with border
    DigitsEdit,  // accepts digits only
    UpDown,      // attaches to the control just before it, sets its number
    Trackbar,
};

enum DialogItemFlag : uint32_t {
    kGroupStart = 1u << 0,  // starts a radio group and a tab stop
    kTicks = 1u << 1,       // trackbar with tick marks
    kMultiLine = 1u << 2,   // radio button or check box whose text wraps
    kTextTop = 1u << 3,     // multi-line button text at the top
    kAutoHScroll = 1u << 4,
    kCentred = 1u << 5,  // edit whose text stands in the middle
};

struct DialogItem {
    int32_t id;  // -1 for controls nobody addresses
    DialogItemKind kind;
    const char* text;  // UTF-8
    int16_t x, y, w, h;
    uint32_t flags;
};

struct DialogTemplate {
    const char* name;   // the resource name, e.g. "ANIMGESCH"
    const char* title;  // UTF-8
    int16_t w, h;
    const DialogItem* items;
    int32_t itemCount;
};

// Standard button ids.
constexpr int32_t kIdOk = 1;
constexpr int32_t kIdCancel = 2;
constexpr int32_t kIdHelp = 9;

enum class DialogEvent {
    Init,     // built, not yet shown
    Command,  // a button, radio button or check box was clicked (automatic ones already flipped)
    Scroll,   // a trackbar or up-down moved
};

// What a dialog procedure may do with its open dialog. Item ids are the template's.
struct DialogHost {
    virtual void setItemText(int32_t id, const char* utf8) = 0;
    virtual std::string itemText(int32_t id) = 0;
    virtual void checkItem(int32_t id, bool checked) = 0;
    virtual bool isItemChecked(int32_t id) = 0;
    virtual void enableItem(int32_t id, bool enabled) = 0;
    virtual void removeItem(int32_t id) = 0;
    virtual void setRange(int32_t id, int32_t lo, int32_t hi) = 0;
    virtual void setPosition(int32_t id, int32_t position) = 0;
    virtual int32_t position(int32_t id) = 0;
    // Outer frame of the dialog and the screen, and moving it (for centring).
    virtual void frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) = 0;
    virtual void screenSize(int32_t* w, int32_t* h) = 0;
    virtual void moveTo(int32_t x, int32_t y) = 0;
    // A message box owned by the dialog (IDOK, IDYES, IDNO).
    virtual int32_t messageBox(const char* text, const char* title, uint32_t flags) = 0;
    virtual void endDialog(int32_t result) = 0;

protected:
    ~DialogHost() = default;
};

using DialogProc = void (*)(DialogHost& host, DialogEvent event, int32_t id);
