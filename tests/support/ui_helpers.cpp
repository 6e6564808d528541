/*
 * Test helpers that drive the program's GTK windows through the main loop: running passes,
 * searching widget trees by type, button label or widget name, and scripting answers to dialogs.
 * addScriptTick attaches a custom GSource that is due whenever the virtual clock read by
 * platformMonotonicMilliseconds has moved, or a real-time period has passed. Scripted answers
 * therefore run both inside wait loops that sleep and inside loops that wait without sleeping.
 * answerWhenShown polls a finder on such a tick until a window appears or both deadlines pass.
 * answerFileChooser builds on it: on first sight it fills the chooser, then a ChooserResponse
 * re-sends the response at each tick until the chooser is destroyed.
 */
#include "support/ui_helpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "gui/app/main_loop.h"
#include "platform/clock.h"
#include "gui/ui/dialogs.h"
#include "gui/ui/shared.h"

bool runPassesUntil(const std::function<bool()>& done, int maxPasses)
{
    // done is tested before each pass and once more after the last, so maxPasses 0 still reports
    // the current state.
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
    // A null label reads as empty text instead of being handed to GTK.
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

namespace {

// One search state serves both findButton and findWidget: empty text selects the type test,
// non-empty text selects the button-label test, and found ends the walk once set.
struct Search {
    GType type;
    std::string text;
    GtkWidget* found = nullptr;
};

void searchChildren(GtkWidget* widget, gpointer data);

void searchWidget(GtkWidget* widget, Search& search)
{
    // Depth-first, each widget before its children; once found is set every further call returns
    // at once, so the first match in that order wins.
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
        // A button matches through the text of a label child or through its own label property.
        if ((child && GTK_IS_LABEL(child) && search.text == gtk_label_get_text(GTK_LABEL(child))) ||
            (label && search.text == label)) {
            search.found = widget;
            return;
        }
    }
    // gtk_container_forall also visits a container's internal children, which
    // gtk_container_foreach would skip.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), searchChildren, &search);
}

void searchChildren(GtkWidget* widget, gpointer data)
{
    searchWidget(widget, *static_cast<Search*>(data));
}

// The source behind addScriptTick. GLib's own timeouts run on real time only:
// with the program's sleeps taking no time, a wait loop of the program could
// run out before a real-time timeout ever fired.
struct ScriptTick {
    GSource source;  // first: GLib hands the struct back as a GSource*
    // Heap-allocated by addScriptTick and freed by scriptTickFinalize when GLib destroys the
    // source.
    std::function<bool()>* tick;
    unsigned periodMs;
    // lastClockMs and lastRealUs are reset at each dispatch; the tick is due once the virtual
    // clock differs from lastClockMs or periodMs of real time have passed since lastRealUs.
    uint64_t lastClockMs;
    gint64 lastRealUs;
};

// Microseconds of real time left before the tick is due on real time alone.
gint64 realTimeLeft(const ScriptTick& t)
{
    // Example: periodMs 20 and 5000 µs since the last dispatch give 20000 − 5000 = 15000 µs left;
    // a negative result means the period is already over.
    return static_cast<gint64>(t.periodMs) * 1000 - (g_get_monotonic_time() - t.lastRealUs);
}

gboolean scriptTickPrepare(GSource* source, gint* timeout)
{
    const auto& t = *reinterpret_cast<ScriptTick*>(source);
    if (platformMonotonicMilliseconds() != t.lastClockMs)
        return TRUE;
    const gint64 left = realTimeLeft(t);
    if (left <= 0)
        return TRUE;
    *timeout = static_cast<gint>((left + 999) / 1000);
    return FALSE;
}

gboolean scriptTickCheck(GSource* source)
{
    const auto& t = *reinterpret_cast<ScriptTick*>(source);
    // Both conditions are tested again after the poll, as either may have changed while the loop
    // waited or dispatched other sources.
    return platformMonotonicMilliseconds() != t.lastClockMs || realTimeLeft(t) <= 0;
}

gboolean scriptTickDispatch(GSource* source, GSourceFunc, gpointer)
{
    auto& t = *reinterpret_cast<ScriptTick*>(source);
    // Both baselines are reset before the tick runs, so a tick that itself sleeps moves the clock
    // past lastClockMs and makes the next tick due at once.
    t.lastClockMs = platformMonotonicMilliseconds();
    t.lastRealUs = g_get_monotonic_time();
    // Returning FALSE makes GLib remove the source, which then runs scriptTickFinalize.
    return (*t.tick)() ? TRUE : FALSE;
}

void scriptTickFinalize(GSource* source)
{
    // Only the function object is freed here; the ScriptTick memory was allocated by g_source_new
    // and is released by GLib.
    delete reinterpret_cast<ScriptTick*>(source)->tick;
}

// The closure entries stay null because the tick lives in the struct instead of being passed as a
// GSourceFunc.
GSourceFuncs scriptTickFuncs = {scriptTickPrepare, scriptTickCheck, scriptTickDispatch, scriptTickFinalize, nullptr,
                                nullptr};

constexpr unsigned kAnswerPeriodMs = 20;
constexpr unsigned kChooserResponsePeriodMs = 50;
// At the 50 ms real-time period, 1000 responses last at most about 50 s of real time, and less
// when virtual clock moves make ticks come faster.
constexpr int kChooserResponses = 1000;
constexpr int kTicksBeforeRefill = 10;
constexpr uint64_t kAnswerGiveUpMs = 20000;

// Responds to a chooser at every tick until it is gone (GObject clears
// `dialog` when the chooser is destroyed); with `shows`, only once it shows
// that path.
class ChooserResponse {
public:
    ChooserResponse(GtkWidget* chooser, gint response, std::string shows,
                    std::function<void(GtkFileChooser*)> fill)
        : dialog_(chooser), response_(response), shows_(std::move(shows)), fill_(std::move(fill))
    {
        g_object_add_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
    }
    ~ChooserResponse()
    {
        // Unregistered only while the chooser lives; once GObject has nulled dialog_ there is
        // nothing left to remove.
        if (dialog_)
            g_object_remove_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
    }
    ChooserResponse(const ChooserResponse&) = delete;
    ChooserResponse& operator=(const ChooserResponse&) = delete;

    // True while it should be given again.
    bool respond()
    {
        if (!dialog_)
            return false;
        // The count drops on every call, answered or not, so the call that brings responsesLeft_
        // from 1 to 0 cancels.
        if (--responsesLeft_ <= 0) {
            // It never showed the path: cancel, so the test fails on what it
            // finds instead of waiting on a chooser nobody answers.
            gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_CANCEL);
            return false;
        }
        // A matching chooser is answered again at every tick; only the weak pointer turning null
        // ends the repeats.
        if (shows_.empty() || samePath(showing(), shows_)) {
            gtk_dialog_response(GTK_DIALOG(dialog_), response_);
        } else if (++ticksAside_ % kTicksBeforeRefill == 0) {
            // A folder change the program asked for may land after the one
            // `fill` asked for: ask again once that has settled.
            fill_(GTK_FILE_CHOOSER(dialog_));
        }
        return true;
    }

private:
    std::string showing() const
    {
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_);
        // A folder chooser is compared by its current folder, any other by its selected file; the
        // string GTK returns is copied and then freed.
        gchar* shown = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                           ? gtk_file_chooser_get_current_folder(chooser)
                           : gtk_file_chooser_get_filename(chooser);
        std::string text = shown ? shown : "";
        g_free(shown);
        return text;
    }

    GtkWidget* dialog_;
    gint response_;
    std::string shows_;
    std::function<void(GtkFileChooser*)> fill_;
    int responsesLeft_ = kChooserResponses;
    int ticksAside_ = 0;  // ticks it showed something else
};

}  // namespace

// Identical strings match without creating GFile objects.
bool samePath(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // An empty path never matches a different string, whether or not that string is empty.
    if (a.empty() || b.empty())
        return false;
    GFile* first = g_file_new_for_path(a.c_str());
    GFile* second = g_file_new_for_path(b.c_str());
    // g_file_equal compares the two GFile locations instead of the raw spelling of the strings.
    const bool same = g_file_equal(first, second);
    g_object_unref(first);
    g_object_unref(second);
    return same;
}

guint addScriptTick(unsigned periodMs, std::function<bool()> tick)
{
    // g_source_new allocates sizeof(ScriptTick) bytes with the GSource at the start, which is why
    // the casts between the two hold.
    GSource* source = g_source_new(&scriptTickFuncs, sizeof(ScriptTick));
    auto* t = reinterpret_cast<ScriptTick*>(source);
    t->tick = new std::function<bool()>(std::move(tick));
    t->periodMs = periodMs;
    t->lastClockMs = platformMonotonicMilliseconds();
    t->lastRealUs = g_get_monotonic_time();
    const guint id = g_source_attach(source, nullptr);
    // After attaching, the default main context keeps its own reference, so dropping this one
    // leaves the source alive until its tick returns false or the id is removed.
    g_source_unref(source);
    return id;
}

void answerFileChooser(std::function<void(GtkFileChooser*)> fill, bool accept, const std::string& shows)
{
    // The chooser is filled once, on first sight; every later answer comes from the
    // ChooserResponse tick. A cancelling answer passes no path, so it is given without waiting for
    // one.
    answerWhenShown([] { return findToplevel(GTK_TYPE_FILE_CHOOSER_DIALOG); },
                    [fill = std::move(fill), accept, shows](GtkWidget* dialog) {
                        fill(GTK_FILE_CHOOSER(dialog));
                        const gint response = accept ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL;
                        // Shared ownership keeps the ChooserResponse alive inside the copied tick
                        // lambda until finalize deletes that lambda.
                        auto pending =
                            std::make_shared<ChooserResponse>(dialog, response, accept ? shows : "", fill);
                        addScriptTick(kChooserResponsePeriodMs, [pending] { return pending->respond(); });
                    });
}

GtkWidget* findButton(GtkWidget* root, const std::string& text)
{
    // Non-empty text selects the label test in searchWidget, and the type field is then unused.
    Search search{G_TYPE_NONE, text};
    // A null root gives none without searching.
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

namespace {

struct NameSearch {
    // Held by reference, so a NameSearch must not outlive the caller's string.
    const std::string& name;
    GtkWidget* found = nullptr;
};

void searchNamed(GtkWidget* widget, gpointer data)
{
    auto& search = *static_cast<NameSearch*>(data);
    if (search.found)
        return;
    if (search.name == gtk_widget_get_name(widget)) {
        search.found = widget;
        return;
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), searchNamed, data);
}

}  // namespace

GtkWidget* findNamedWidget(const std::string& name)
{
    NameSearch search{name};
    GList* toplevels = gtk_window_list_toplevels();
    // Stops at the first toplevel that holds the name, in the order gtk_window_list_toplevels
    // gives them.
    for (GList* item = toplevels; item && !search.found; item = item->next)
        searchNamed(GTK_WIDGET(item->data), &search);
    // Only the list is freed; the windows in it are not unreferenced here.
    g_list_free(toplevels);
    return search.found;
}

GtkWidget* messageBoxWindow()
{
    return findNamedWidget(kMessageBoxName);
}

void requestedSize(GtkWidget* widget, int& width, int& height)
{
    gtk_widget_get_size_request(widget, &width, &height);
}

void answerWhenShown(std::function<GtkWidget*()> find, std::function<void(GtkWidget*)> answer)
{
    const uint64_t clockDeadline = platformMonotonicMilliseconds() + kAnswerGiveUpMs;
    // Two deadlines: the tick keeps polling while either has time left, so it gives up only after
    // 20 s of both virtual time and real time.
    const gint64 realDeadline = g_get_monotonic_time() + static_cast<gint64>(kAnswerGiveUpMs) * 1000;
    addScriptTick(kAnswerPeriodMs, [find = std::move(find), answer = std::move(answer), clockDeadline, realDeadline] {
        if (GtkWidget* window = find()) {
            answer(window);
            // Returning false after answering removes the source, so answer runs at most once.
            return false;
        }
        return platformMonotonicMilliseconds() < clockDeadline || g_get_monotonic_time() < realDeadline;
    });
}

GtkWidget* findToplevel(GType type)
{
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        // Each match replaces the one before, so the last matching window in list order is
        // returned; the main window is skipped even when its type matches.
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
        // Windows without a title never match, and the last visible match in list order is
        // returned.
        if (gtk_widget_get_visible(window) && text && title == text)
            found = window;
    }
    g_list_free(toplevels);
    return found;
}

void closeByFrame(GtkWidget* window)
{
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // gdk_event_free drops a reference to the event's window, so one is taken here to keep the
    // window's own reference intact.
    event->any.window = GDK_WINDOW(g_object_ref(window->window));
    event->any.send_event = TRUE;
    // Dispatched the way a window manager's close request would be, so the window's delete-event
    // handling decides whether it actually closes.
    gtk_main_do_event(event);
    gdk_event_free(event);
}

namespace {

void collectLabelText(GtkWidget* widget, gpointer data)
{
    auto* text = static_cast<std::string*>(data);
    // Only the first label found is kept, and buttons are not descended into, so their captions
    // never become the message.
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

int toplevelCount()
{
    int count = 0;
    GList* list = gtk_window_list_toplevels();
    for (GList* item = list; item; item = item->next)
        if (gtk_window_get_window_type(GTK_WINDOW(item->data)) == GTK_WINDOW_TOPLEVEL)
            ++count;
    g_list_free(list);
    return count;
}
