/*
 * Holds the settings pages' widget pointers in one function-local static. The keep functions fill
 * it while the pages are built, and pageWidgets, fieldList and fieldPair read it. Every
 * field-indexed store and lookup checks fieldIndex against kFieldCount, so an out-of-range field
 * is ignored on store and yields null on lookup. forgetPageWidgets resets everything to null, and
 * pagesExist is then false until both pages are kept again.
 */
#include "gui/config/page_widgets.h"

#include <gtk/gtk.h>

namespace {

struct PagesState {
    PageWidgets widgets;
};

PagesState& pages()
{
    static PagesState state;
    return state;
}

}  // namespace

const PageWidgets& pageWidgets()
{
    return pages().widgets;
}

void keepMainPage(GtkWidget* page)
{
    pages().widgets.main_page = page;
}

void keepGsmPage(GtkWidget* page)
{
    pages().widgets.gsm_page = page;
}

void keepFieldList(FieldId field, GtkWidget* list)
{
    if (fieldIndex(field) < kFieldCount)
        pages().widgets.lists[fieldIndex(field)] = list;
}

void keepFieldPair(FieldId field, const YesNoRow& pair)
{
    if (fieldIndex(field) < kFieldCount)
        pages().widgets.pairs[fieldIndex(field)] = pair;
}

void keepIgnoreCodeEntry(GtkWidget* entry)
{
    pages().widgets.ignore_code_entry = entry;
}

void keepKvpinEntry(GtkWidget* entry)
{
    pages().widgets.kvpin_entry = entry;
}

void keepPhoneCountButtons(const std::array<GtkWidget*, kPhoneCountButtons>& buttons)
{
    pages().widgets.phone_count = buttons;
}

void keepPhoneEntry(size_t phone, const PhoneEntryWidgets& widgets)
{
    if (phone < kPhoneEntryCount)
        pages().widgets.phones[phone] = widgets;
}

void keepVoiceAttemptButtons(const std::array<GtkWidget*, kVoiceAttemptButtons>& buttons)
{
    pages().widgets.voice_attempts = buttons;
}

void keepThresholdRow(GtkWidget* row, GtkWidget* entry)
{
    pages().widgets.threshold_row = row;
    pages().widgets.threshold_entry = entry;
}

void keepSimPinRow(GtkWidget* row, GtkWidget* entry)
{
    pages().widgets.sim_pin_row = row;
    pages().widgets.sim_pin_entry = entry;
}

bool pagesExist()
{
    // Both pointers are needed; a single page alone counts as not built.
    return pages().widgets.main_page != nullptr && pages().widgets.gsm_page != nullptr;
}

void forgetPageWidgets()
{
    pages().widgets = PageWidgets();
}

GtkWidget* fieldList(FieldId field)
{
    return fieldIndex(field) < kFieldCount ? pages().widgets.lists[fieldIndex(field)] : nullptr;
}

const YesNoRow* fieldPair(FieldId field)
{
    if (fieldIndex(field) >= kFieldCount)
        return nullptr;
    const YesNoRow& pair = pages().widgets.pairs[fieldIndex(field)];
    // A slot counts as a pair only when both its No and Yes buttons are set.
    return pair.no && pair.yes ? &pair : nullptr;
}
