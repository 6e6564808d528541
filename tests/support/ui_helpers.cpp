#include "support/ui_helpers.h"

#include <utility>

#include "app/main_loop.h"
#include "ui/dialogs.h"
#include "ui/shared.h"

bool runPassesUntil(const std::function<bool()>& done, int maxPasses)
{
    for (int i = 0; i < maxPasses; ++i) {
        if (done())
            return true;
        mainLoopPass();
    }
    return done();
}

void runPasses(int count)
{
    for (int i = 0; i < count; ++i)
        mainLoopPass();
}

std::string labelText(GtkWidget* label)
{
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

namespace {

struct Search {
    GType type;
    std::string text;
    GtkWidget* found = nullptr;
};

void searchChildren(GtkWidget* widget, gpointer data);

void searchWidget(GtkWidget* widget, Search& search)
{
    if (search.found)
        return;
    if (search.text.empty()) {
        if (G_TYPE_CHECK_INSTANCE_TYPE(widget, search.type)) {
            search.found = widget;
            return;
        }
    } else if (GTK_IS_BUTTON(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        if ((child && GTK_IS_LABEL(child) && search.text == gtk_label_get_text(GTK_LABEL(child))) ||
            (label && search.text == label)) {
            search.found = widget;
            return;
        }
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), searchChildren, &search);
}

void searchChildren(GtkWidget* widget, gpointer data)
{
    searchWidget(widget, *static_cast<Search*>(data));
}

struct PendingAnswer {
    std::function<GtkWidget*()> find;
    std::function<void(GtkWidget*)> answer;
    int triesLeft;
};

constexpr int kAnswerPeriodMs = 20;
constexpr int kAnswerTries = 1000;
constexpr int kChooserResponsePeriodMs = 50;

gboolean tryAnswer(gpointer data)
{
    auto* pending = static_cast<PendingAnswer*>(data);
    GtkWidget* window = pending->find();
    if (!window && --pending->triesLeft > 0)
        return TRUE;
    if (window)
        pending->answer(window);
    delete pending;
    return FALSE;
}

}  // namespace

namespace {

struct ChooserResponse {
    GtkWidget* dialog = nullptr;  // cleared by GObject when the chooser is destroyed
    gint response = GTK_RESPONSE_CANCEL;
    int triesLeft = kAnswerTries;
};

gboolean respondUntilGone(gpointer data)
{
    auto* pending = static_cast<ChooserResponse*>(data);
    if (pending->dialog && --pending->triesLeft > 0) {
        gtk_dialog_response(GTK_DIALOG(pending->dialog), pending->response);
        return TRUE;
    }
    if (pending->dialog)
        g_object_remove_weak_pointer(G_OBJECT(pending->dialog), reinterpret_cast<gpointer*>(&pending->dialog));
    delete pending;
    return FALSE;
}

}  // namespace

void answerFileChooser(std::function<void(GtkFileChooser*)> fill, bool accept)
{
    answerWhenShown([] { return findToplevel(GTK_TYPE_FILE_CHOOSER_DIALOG); },
                    [fill = std::move(fill), accept](GtkWidget* dialog) {
                        fill(GTK_FILE_CHOOSER(dialog));
                        auto* pending = new ChooserResponse{dialog, accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL};
                        g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&pending->dialog));
                        g_timeout_add(kChooserResponsePeriodMs, respondUntilGone, pending);
                    });
}

GtkWidget* findButton(GtkWidget* root, const std::string& text)
{
    Search search{G_TYPE_NONE, text};
    if (root)
        searchWidget(root, search);
    return search.found;
}

GtkWidget* findWidget(GtkWidget* root, GType type)
{
    Search search{type, ""};
    if (root)
        searchWidget(root, search);
    return search.found;
}

void requestedSize(GtkWidget* widget, int& width, int& height)
{
    gtk_widget_get_size_request(widget, &width, &height);
}

void answerWhenShown(std::function<GtkWidget*()> find, std::function<void(GtkWidget*)> answer)
{
    g_timeout_add(kAnswerPeriodMs, tryAnswer, new PendingAnswer{std::move(find), std::move(answer), kAnswerTries});
}

GtkWidget* findToplevel(GType type)
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (window != sharedUi().main_window && G_TYPE_CHECK_INSTANCE_TYPE(window, type) &&
            gtk_widget_get_visible(window))
            found = window;
    }
    g_list_free(toplevels);
    return found;
}

GtkWidget* findToplevelTitled(const std::string& title)
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        const char* text = gtk_window_get_title(GTK_WINDOW(window));
        if (gtk_widget_get_visible(window) && text && title == text)
            found = window;
    }
    g_list_free(toplevels);
    return found;
}

void closeByFrame(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(window->window));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

namespace {

void collectLabelText(GtkWidget* widget, gpointer data)
{
    auto* text = static_cast<std::string*>(data);
    if (GTK_IS_LABEL(widget) && text->empty())
        *text = gtk_label_get_text(GTK_LABEL(widget));
    else if (GTK_IS_CONTAINER(widget) && !GTK_IS_BUTTON(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collectLabelText, data);
}

}  // namespace

std::string messageText()
{
    std::string text;
    if (GtkWidget* box = messageBoxWindow())
        collectLabelText(box, &text);
    return text;
}
