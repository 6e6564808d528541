// The message box, the question dialog and the row builders' widths.
#include <gtest/gtest.h>

#include <string>

#include "support/main_window_fixture.h"
#include "gui/ui/builders.h"
#include "gui/ui/dialogs.h"

namespace {

using Dialogs = MainWindowTest;

// Counts visible toplevel windows titled "Message", leaving out the main window, so a test can
// tell whether an older box stayed on screen after a newer one took its place; a window with no
// title compares as an empty string and is not counted.
int messageBoxesShown()
{
    int count = 0;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (window != sharedUi().main_window && gtk_widget_get_visible(window) &&
            std::string(gtk_window_get_title(GTK_WINDOW(window)) ?: "") == "Message")
            ++count;
    }
    // Only the list is freed here; the windows in it are just read.
    g_list_free(toplevels);
    return count;
}

TEST_F(Dialogs, ANewMessageReplacesTheOpenOne)
{
    showMessage("first");
    showMessage("second");
    // The events are pumped before counting, so the replaced box has had its chance to go from the
    // screen.
    pumpEvents();
    EXPECT_EQ(messageBoxesShown(), 1);
    EXPECT_EQ(messageText(), "second");

    GtkWidget* ok = findButton(messageBoxWindow(), "OK");
    ASSERT_NE(ok, nullptr);
    int width = 0, height = 0;
    // The box's OK button has to request exactly 80 by 25.
    requestedSize(ok, width, height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 25);
    gtk_button_clicked(GTK_BUTTON(ok));
    // messageBoxOpen turns false as soon as OK is clicked, but the window leaves the toplevel list
    // only after the next event pump.
    EXPECT_FALSE(messageBoxOpen());
    pumpEvents();
    EXPECT_EQ(messageBoxesShown(), 0);
}

TEST_F(Dialogs, ClosingTheMessageByItsFrameCountsAsOk)
{
    showMessage("closing");
    pumpEvents();
    closeByFrame(messageBoxWindow());
    // Closing by the frame is answered like OK: the box is no longer the open message, without any
    // pump.
    EXPECT_FALSE(messageBoxOpen());
}

// Destroyed other than by its OK or its frame, the box is not left behind as
// the open message: a wait for it would never end.
TEST_F(Dialogs, AMessageDestroyedElsewhereIsNoLongerOpen)
{
    showMessage("destroyed");
    pumpEvents();
    gtk_widget_destroy(messageBoxWindow());
    EXPECT_FALSE(messageBoxOpen());
    // Once the box is destroyed, messageBoxWindow returns nullptr, and the next showMessage opens
    // a fresh box whose text can be read.
    EXPECT_EQ(messageBoxWindow(), nullptr);
    showMessage("next");
    EXPECT_EQ(messageText(), "next");
    // This click closes the new box, so the next test starts with no message open.
    gtk_button_clicked(GTK_BUTTON(findButton(messageBoxWindow(), "OK")));
}

TEST_F(Dialogs, QuestionAnswers)
{
    // One way of answering the question and the value askQuestion must return for it.
    struct Case {
        const char* how;
        void (*answer)(GtkWidget* dialog);
        bool expected;
    };
    const Case cases[] = {
        {"Yes", [](GtkWidget* d) { gtk_button_clicked(GTK_BUTTON(findButton(d, "Yes"))); }, true},
        {"No", [](GtkWidget* d) { gtk_button_clicked(GTK_BUTTON(findButton(d, "No"))); }, false},
        {"frame", [](GtkWidget* d) { closeByFrame(d); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::string title;
        // The answer is arranged before askQuestion is called, because askQuestion returns its
        // result only once the dialog has been answered.
        answerWhenShown([] { return findToplevel(GTK_TYPE_DIALOG); },
                        [&title, answer = c.answer](GtkWidget* d) {
                            // The title is read before answering, while the dialog still exists.
                            title = gtk_window_get_title(GTK_WINDOW(d));
                            answer(d);
                        });
        EXPECT_EQ(askQuestion(sharedUi().main_window, "Are you sure?"), c.expected);
        EXPECT_EQ(title, "Question");
    }
}

TEST_F(Dialogs, BuildersUseTheWidthsTheyAreGiven)
{
    GtkWidget* box = gtk_vbox_new(FALSE, 0);
    // The box is never put in a window; sinking its floating reference lets the unref at the end
    // free it with its children.
    g_object_ref_sink(box);
    // The first width is for the label and the second for the entry: narrow {400, 150} gives a
    // 400-wide label and a 150-wide entry.
    const FieldWidths narrow{400, 150};
    const FieldWidths wide{500, 250};
    GtkWidget* before = addFieldLabel(box, "before", narrow);
    addEntry(box, narrow);
    GtkWidget* after = addFieldLabel(box, "after", wide);
    addEntry(box, wide);

    int width = 0, height = 0;
    requestedSize(before, width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 20);
    requestedSize(after, width, height);
    EXPECT_EQ(width, 500);

    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    // The children are in order label, entry, label, entry, so indexes 1 and 3 are the two
    // entries.
    requestedSize(GTK_WIDGET(g_list_nth_data(children, 1)), width, height);
    EXPECT_EQ(width, 150);
    requestedSize(GTK_WIDGET(g_list_nth_data(children, 3)), width, height);
    EXPECT_EQ(width, 250);
    g_list_free(children);
    g_object_unref(box);
}

}  // namespace
