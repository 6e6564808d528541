#include "gui/config/page_widgets.h"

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

PageWidgets& pageWidgets()
{
    return pages().widgets;
}

bool pagesExist()
{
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
    return pair.no && pair.yes ? &pair : nullptr;
}
