#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog_host.h"

// Dialogs that are never shown: the runner builds a model of the template's controls, lets the
// procedure fill it, plays the test's script against it and records what the dialog looked
// like when it ended.

enum class HeadlessDialogActionKind { Click, SetText, SetPosition, Escape, Enter, Observe };

struct HeadlessDialogAction {
    HeadlessDialogActionKind kind;
    int32_t id;
    std::string text;
    int32_t position;
    std::function<void()> observe;  // Observe: the test looks at the state mid-dialog
};

// A click on a disabled or removed control does nothing. Typing replaces the edit's text as
// typed keys would (a digits-only edit drops the rest). Moving works on trackbars and up-downs.
// Esc sends button 2 only to a dialog that has it; Enter presses the default button (OK when
// there is none). Observe runs the test's check between two actions.
HeadlessDialogAction clickItem(int32_t id);
HeadlessDialogAction enterText(int32_t id, const char* utf8);
HeadlessDialogAction moveItem(int32_t id, int32_t position);
HeadlessDialogAction pressEscape();
HeadlessDialogAction pressEnter();
HeadlessDialogAction observe(std::function<void()> look);

struct HeadlessDialogItem {
    int32_t id;
    DialogItemKind kind;
    std::string text;
    bool checked, enabled, removed;
    int32_t lo, hi, position;
    int32_t group;  // radio group, counted from the template's group starts
};

struct HeadlessDialogRecord {
    std::string name;
    int32_t result;                          // -1 when the script failed
    int32_t x, y, width, height;             // outer frame after the procedure moved it
    std::vector<HeadlessDialogItem> items;   // as they were at the end
    std::vector<HeadlessDialogItem> opened;  // as they were right after Init
    const HeadlessDialogItem* item(int32_t id) const;
    const HeadlessDialogItem* openedItem(int32_t id) const;
};

struct ScriptedDialog {
    std::string name;
    std::vector<HeadlessDialogAction> actions;
};

struct HeadlessDialogs {
    std::deque<ScriptedDialog> script;        // the dialogs expected, in order
    std::vector<HeadlessDialogRecord> shown;  // every dialog run
    std::vector<std::string> failures;        // script mismatches; empty when all went right
};

extern HeadlessDialogs headlessDialogs;

// Forgets the script and the records.
void resetHeadlessDialogs();

// Expect the dialog `name` next and play these actions in it.
void queueHeadlessDialog(const char* name, std::vector<HeadlessDialogAction> actions);

// The runner for windowHost.runDialog.
int32_t headlessRunDialog(const DialogTemplate& dialog, DialogProc proc);
