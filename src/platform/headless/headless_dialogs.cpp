#include "platform/headless/headless_dialogs.h"

#include <cstdio>
#include <string>
#include <utility>

#include "platform/headless/headless_window.h"
#include "platform/window_host.h"

HeadlessDialogs headlessDialogs;

namespace {

// The dialog font's base units on the classic desktop ("MS Sans Serif" 8 at 96 dpi) and the
// frame around the client area, so that centring works with believable sizes.
constexpr int32_t kBaseX = 6, kBaseY = 13;
constexpr int32_t kBorder = 3, kCaption = 18;

// Divides to the nearest whole number with halves going up, for values that are not negative:
// mulDiv(101, 6, 4) is (606 + 2) / 4 = 152.
int32_t mulDiv(int32_t v, int32_t mul, int32_t div) {
    return (v * mul + div / 2) / div;
}

bool isRadio(DialogItemKind k) {
    return k == DialogItemKind::RadioButton || k == DialogItemKind::PushRadio;
}

// What a real text field gives back for a text: characters, not bytes, so a byte that is no
// part of well-formed UTF-8 comes back as U+FFFD, as the toolkit's fields do.
std::string asEditText(const std::string& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
        const unsigned char c = byte(i);
        std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        for (std::size_t k = 1; n > 0 && k < n; ++k)
            if (i + k >= in.size() || (byte(i + k) & 0xC0) != 0x80) n = 0;
        // Overlong forms, surrogates and values past U+10FFFF are no characters either.
        if (n == 3 && ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0)))
            n = 0;
        if (n == 4 && ((c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90)))
            n = 0;
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(in, i, n);
            i += n;
        }
    }
    return out;
}

bool isButton(DialogItemKind k) {
    return k == DialogItemKind::PushButton || k == DialogItemKind::DefaultPushButton;
}

class HeadlessHost final : public DialogHost {
public:
    // Items start enabled, unchecked and at position 0 in the range 0 to 100. Each kGroupStart
    // opens a new group, so items ahead of the first one share group 0.
    HeadlessHost(const DialogTemplate& t, DialogProc proc) : proc_(proc) {
        int32_t group = 0;
        items_.reserve(static_cast<size_t>(t.itemCount));
        for (int32_t i = 0; i < t.itemCount; ++i) {
            const DialogItem& d = t.items[i];
            if (d.flags & kGroupStart) ++group;
            items_.push_back({d.id, d.kind, d.text != nullptr ? d.text : "", false, true, false, 0,
                              100, 0, group});
        }
        // Dialog units become pixels: 200 by 100 gives 300 by 163 for the client area and 306 by
        // 187 with the frame and caption.
        w_ = mulDiv(t.w, kBaseX, 4) + 2 * kBorder;
        h_ = mulDiv(t.h, kBaseY, 8) + 2 * kBorder + kCaption;
    }

    void setItemText(int32_t id, const char* utf8) override {
        if (HeadlessDialogItem* it = find(id)) it->text = asEditText(utf8 != nullptr ? utf8 : "");
    }
    std::string itemText(int32_t id) override {
        HeadlessDialogItem* it = find(id);
        return it != nullptr ? it->text : std::string();
    }
    void checkItem(int32_t id, bool checked) override {
        HeadlessDialogItem* it = find(id);
        if (it == nullptr) return;
        // Marking a radio button clears the others of its group, as the Qt groups do.
        if (checked && isRadio(it->kind))
            for (HeadlessDialogItem& o : items_)
                if (isRadio(o.kind) && o.group == it->group) o.checked = false;
        it->checked = checked;
    }
    bool isItemChecked(int32_t id) override {
        HeadlessDialogItem* it = find(id);
        return it != nullptr && it->checked;
    }
    void enableItem(int32_t id, bool enabled) override {
        if (HeadlessDialogItem* it = find(id)) it->enabled = enabled;
    }
    void removeItem(int32_t id) override {
        if (HeadlessDialogItem* it = find(id)) it->removed = true;
    }
    void setRange(int32_t id, int32_t lo, int32_t hi) override {
        HeadlessDialogItem* it = find(id);
        if (it == nullptr) return;
        it->lo = lo;
        it->hi = hi;
        it->position = clamp(*it, it->position);
    }
    void setPosition(int32_t id, int32_t position) override {
        HeadlessDialogItem* it = find(id);
        if (it == nullptr) return;
        it->position = clamp(*it, position);
        if (HeadlessDialogItem* b = buddy(*it)) b->text = std::to_string(it->position);
    }
    int32_t position(int32_t id) override {
        HeadlessDialogItem* it = find(id);
        if (it == nullptr) return 0;
        // An up-down reads its number back from the edit it sets.
        if (HeadlessDialogItem* b = buddy(*it)) {
            int64_t n = 0;
            bool any = false;
            for (char c : b->text) {
                if (c < '0' || c > '9') continue;
                any = true;
                if (n < INT32_MAX) n = n * 10 + (c - '0');
            }
            if (any) return clamp(*it, n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n));
        }
        return it->position;
    }
    void frame(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = x_;
        *y = y_;
        *w = w_;
        *h = h_;
    }
    void screenSize(int32_t* w, int32_t* h) override { windowHost.screenSize(w, h); }
    void moveTo(int32_t x, int32_t y) override {
        x_ = x;
        y_ = y;
    }
    int32_t messageBox(const char* text, const char* title, uint32_t flags) override {
        return headlessMessageBox(text, title, flags);
    }
    void endDialog(int32_t result) override {
        if (ended_) return;
        ended_ = true;
        result_ = result;
    }

    // Plays one action; false when the script asked for something the dialog does not have.
    bool play(const HeadlessDialogAction& a, std::string* why) {
        // An id the dialog lacks is reported as a failure, while a disabled or removed item is
        // passed over without one.
        switch (a.kind) {
            case HeadlessDialogActionKind::Click: {
                HeadlessDialogItem* it = find(a.id);
                if (it == nullptr) return fail(why, "no item to click", a.id);
                if (!it->enabled || it->removed) return true;
                if (isRadio(it->kind)) {
                    checkItem(a.id, true);
                } else if (it->kind == DialogItemKind::CheckBox) {
                    it->checked = !it->checked;
                } else if (!isButton(it->kind)) {
                    return true;  // statics, frames and the like do not answer clicks
                }
                // The check mark has already changed, so the procedure reads the new state.
                proc_(*this, DialogEvent::Command, a.id);
                return true;
            }
            case HeadlessDialogActionKind::SetText: {
                HeadlessDialogItem* it = find(a.id);
                if (it == nullptr) return fail(why, "no item to type into", a.id);
                if (!it->enabled || it->removed) return true;
                if (it->kind == DialogItemKind::DigitsEdit) {
                    it->text.clear();
                    for (char c : a.text)
                        if (c >= '0' && c <= '9') it->text += c;
                } else {
                    it->text = a.text;
                }
                // No event follows typed text; the procedure sees it when it next reads the item.
                return true;
            }
            case HeadlessDialogActionKind::SetPosition: {
                HeadlessDialogItem* it = find(a.id);
                if (it == nullptr) return fail(why, "no item to move", a.id);
                // Tested before enabled, so a wrong kind is reported even for a greyed item.
                if (it->kind != DialogItemKind::Trackbar && it->kind != DialogItemKind::UpDown)
                    return fail(why, "item cannot be moved", a.id);
                if (!it->enabled || it->removed) return true;
                setPosition(a.id, a.position);
                proc_(*this, DialogEvent::Scroll, a.id);
                return true;
            }
            case HeadlessDialogActionKind::Escape: {
                HeadlessDialogItem* cancel = find(kIdCancel);
                if (cancel != nullptr && !cancel->removed)
                    proc_(*this, DialogEvent::Command, kIdCancel);
                return true;
            }
            case HeadlessDialogActionKind::Observe:
                if (a.observe) a.observe();
                return true;
            case HeadlessDialogActionKind::Enter: {
                HeadlessDialogItem* it = find(defaultButtonId());
                if (it != nullptr && it->enabled && !it->removed)
                    proc_(*this, DialogEvent::Command, it->id);
                return true;
            }
        }
        return true;
    }

    bool ended() const { return ended_; }
    int32_t result() const { return result_; }

    const std::vector<HeadlessDialogItem>& items() const { return items_; }

    void recordFrame(HeadlessDialogRecord* r) const {
        r->x = x_;
        r->y = y_;
        r->width = w_;
        r->height = h_;
    }

private:
    // Negative ids never match, so items carrying one cannot be reached by id. Of several items
    // with the same id the first is used.
    HeadlessDialogItem* find(int32_t id) {
        if (id < 0) return nullptr;
        for (HeadlessDialogItem& it : items_)
            if (it.id == id) return &it;
        return nullptr;
    }
    // An up-down works on the item just before it in the template. The subtraction gives the index
    // only when the argument refers to an element of items_, not to a copy.
    HeadlessDialogItem* buddy(const HeadlessDialogItem& it) {
        if (it.kind != DialogItemKind::UpDown) return nullptr;
        size_t i = static_cast<size_t>(&it - items_.data());
        return i > 0 ? &items_[i - 1] : nullptr;
    }
    static int32_t clamp(const HeadlessDialogItem& it, int32_t v) {
        int32_t lo = it.lo < it.hi ? it.lo : it.hi;
        int32_t hi = it.lo < it.hi ? it.hi : it.lo;
        return v < lo ? lo : v > hi ? hi : v;
    }
    // Enter presses the default button; without one the dialog manager's default is OK.
    int32_t defaultButtonId() const {
        for (const HeadlessDialogItem& it : items_)
            if (it.kind == DialogItemKind::DefaultPushButton) return it.id;
        return kIdOk;
    }
    static bool fail(std::string* why, const char* what, int32_t id) {
        *why = std::string(what) + " " + std::to_string(id);
        return false;
    }

    DialogProc proc_;
    std::vector<HeadlessDialogItem> items_;
    int32_t x_ = 37, y_ = 23;  // wherever the window manager would put it
    int32_t w_ = 0, h_ = 0;
    bool ended_ = false;
    int32_t result_ = -1;
};

}  // namespace

const HeadlessDialogItem* HeadlessDialogRecord::item(int32_t id) const {
    for (const HeadlessDialogItem& it : items)
        if (it.id == id && id >= 0) return &it;
    return nullptr;
}

const HeadlessDialogItem* HeadlessDialogRecord::openedItem(int32_t id) const {
    for (const HeadlessDialogItem& it : opened)
        if (it.id == id && id >= 0) return &it;
    return nullptr;
}

// The builders fill the fields their kind uses; the rest stay empty or 0, and actions without an
// item take id -1, which find never matches.
HeadlessDialogAction clickItem(int32_t id) {
    return {HeadlessDialogActionKind::Click, id, {}, 0, {}};
}
HeadlessDialogAction enterText(int32_t id, const char* utf8) {
    return {HeadlessDialogActionKind::SetText, id, utf8 != nullptr ? utf8 : "", 0, {}};
}
HeadlessDialogAction moveItem(int32_t id, int32_t position) {
    return {HeadlessDialogActionKind::SetPosition, id, {}, position, {}};
}
HeadlessDialogAction pressEscape() {
    return {HeadlessDialogActionKind::Escape, -1, {}, 0, {}};
}
HeadlessDialogAction pressEnter() {
    return {HeadlessDialogActionKind::Enter, -1, {}, 0, {}};
}
HeadlessDialogAction observe(std::function<void()> look) {
    return {HeadlessDialogActionKind::Observe, -1, {}, 0, std::move(look)};
}

// Also puts the fallback screen size back to 1024 by 768.
void resetHeadlessDialogs() {
    headlessDialogs = HeadlessDialogs{};
}

void queueHeadlessDialog(const char* name, std::vector<HeadlessDialogAction> actions) {
    headlessDialogs.script.push_back({name, std::move(actions)});
}

int32_t headlessRunDialog(const DialogTemplate& dialog, DialogProc proc) {
    HeadlessDialogs& hd = headlessDialogs;
    hd.shown.push_back({});
    // Index, not reference: the procedure may open further dialogs and grow the list.
    size_t index = hd.shown.size() - 1;
    hd.shown[index].name = dialog.name;
    hd.shown[index].result = -1;
    std::string name = dialog.name;
    if (hd.script.empty() || hd.script.front().name != name) {
        hd.failures.push_back("unexpected dialog " + name +
                              (hd.script.empty() ? std::string(" (script empty)")
                                                 : ", expected " + hd.script.front().name));
        return -1;
    }
    ScriptedDialog scripted = std::move(hd.script.front());
    hd.script.pop_front();

    HeadlessHost host(dialog, proc);
    proc(host, DialogEvent::Init, 0);
    hd.shown[index].opened = host.items();
    size_t next = 0;
    while (!host.ended() && next < scripted.actions.size()) {
        std::string why;
        if (!host.play(scripted.actions[next], &why))
            hd.failures.push_back(std::string(name).append(": ").append(why));
        ++next;
    }
    HeadlessDialogRecord& r = hd.shown[index];
    r.items = host.items();
    host.recordFrame(&r);
    if (!host.ended()) {
        hd.failures.push_back(name + ": the script ran out before the dialog ended");
        r.result = -1;
        return -1;
    }
    if (next < scripted.actions.size())
        hd.failures.push_back(name + ": the dialog ended with " +
                              std::to_string(scripted.actions.size() - next) + " actions left");
    r.result = host.result();
    return host.result();
}
