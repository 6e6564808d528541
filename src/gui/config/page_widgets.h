// The widgets of the two settings pages, kept while the notebook lives. The
// transfer, the .cfg file code and the mark refresh read every field through
// here; the pages build them and keep each one here as it is made.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <cstddef>

#include "core/config/blocks.h"
#include "gui/ui/builders.h"

constexpr size_t kPhoneCountButtons = 4;    // "0", "1", "2", "3"
constexpr size_t kVoiceAttemptButtons = 3;  // "1", "2", "3" (values 0..2)

struct PhoneEntryWidgets {
    GtkWidget* label = nullptr;
    GtkWidget* tel = nullptr;
    GtkWidget* sms = nullptr;
    GtkWidget* ap = nullptr;
    GtkWidget* row = nullptr;
    GtkEntryBuffer* buffer = nullptr;
    GtkWidget* entry = nullptr;
};

struct PageWidgets {
    GtkWidget* main_page = nullptr;
    GtkWidget* gsm_page = nullptr;

    // The drop-down list or the No/Yes pair of a field, by FieldId; none for a
    // field shown otherwise, or one not built on this model.
    std::array<GtkWidget*, kFieldCount> lists{};
    std::array<YesNoRow, kFieldCount> pairs{};

    GtkWidget* ignore_code_entry = nullptr;
    GtkWidget* kvpin_entry = nullptr;
    std::array<GtkWidget*, kPhoneCountButtons> phone_count{};
    std::array<PhoneEntryWidgets, kPhoneEntryCount> phones{};
    std::array<GtkWidget*, kVoiceAttemptButtons> voice_attempts{};
    GtkWidget* threshold_row = nullptr;    // label, option list (lists[ThresholdOption]) and entry
    GtkWidget* threshold_entry = nullptr;
    GtkWidget* sim_pin_row = nullptr;
    GtkWidget* sim_pin_entry = nullptr;
};

const PageWidgets& pageWidgets();

// What the pages keep as they build them.
void keepMainPage(GtkWidget* page);
void keepGsmPage(GtkWidget* page);
void keepFieldList(FieldId field, GtkWidget* list);
void keepFieldPair(FieldId field, const YesNoRow& pair);
void keepIgnoreCodeEntry(GtkWidget* entry);
void keepKvpinEntry(GtkWidget* entry);
void keepPhoneCountButtons(const std::array<GtkWidget*, kPhoneCountButtons>& buttons);
void keepPhoneEntry(size_t phone, const PhoneEntryWidgets& widgets);
void keepVoiceAttemptButtons(const std::array<GtkWidget*, kVoiceAttemptButtons>& buttons);
void keepThresholdRow(GtkWidget* row, GtkWidget* entry);
void keepSimPinRow(GtkWidget* row, GtkWidget* entry);
// Both pages are built (the notebook exists).
bool pagesExist();
// The notebook is gone: forget every widget.
void forgetPageWidgets();

// The list of a field, or none.
GtkWidget* fieldList(FieldId field);
// The No/Yes pair of a field, or none.
const YesNoRow* fieldPair(FieldId field);
