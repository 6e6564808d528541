// Driving the real windows from tests: main loop passes, finding widgets, reading labels.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

// Runs main loop passes until `done` holds or `maxPasses` have run; true when it held.
bool runPassesUntil(const std::function<bool()>& done, int maxPasses = 50);
void runPasses(int count);

std::string labelText(GtkWidget* label);
// The first button below `root` whose label reads `text`, or none.
GtkWidget* findButton(GtkWidget* root, const std::string& text);
// The first widget below `root` of the given type, or none.
GtkWidget* findWidget(GtkWidget* root, GType type);
// The widget that the program named `name` (gtk_widget_set_name): the first
// one found in any toplevel window, the window itself included. None while no
// window holds it, so a closed window's widgets read as none.
GtkWidget* findNamedWidget(const std::string& name);
// The open message box, or none.
GtkWidget* messageBoxWindow();
// The requested size of a widget.
void requestedSize(GtkWidget* widget, int& width, int& height);

// Whether two paths name the same file however their separators are written:
// on Windows a file chooser hands back C:\x\a.cfg for C:\x/a.cfg.
bool samePath(const std::string& a, const std::string& b);

// Runs `tick` from the main context for as long as it returns true: once
// every time the clock moved on (the program slept, so each step of a wait
// loop gives it a turn, however short the step is in virtual time), and
// besides every `periodMs` of real time, for loops that wait for an event
// without sleeping (gtk_dialog_run). Gives the source id for g_source_remove.
guint addScriptTick(unsigned periodMs, std::function<bool()> tick);
// Answers a window that the code under test is about to open (a modal dialog
// or a message box): from the main context, at every script tick (20 ms),
// `find` is asked for the window; the first time it gives one, `answer` runs
// on it. Gives up once 20 s have passed both on the clock and in real time.
void answerWhenShown(std::function<GtkWidget*()> find, std::function<void(GtkWidget*)> answer);
// Answers the next file chooser: `fill` sets its folder or name, then the
// response is given again at every script tick (50 ms) until the chooser is
// gone. A chooser still loading its folder can let a single response pass
// unnoticed, and gtk_dialog_run would then wait for ever. With `shows`, an
// accepting response waits until the chooser has taken in what `fill` set:
// until its file (a folder chooser: its folder) is that path, filling it
// again when it shows another for a while. The chooser changes folder in the
// background, and the folder the program set before may land after the one
// `fill` set: an answer given then would choose the file in that folder.
void answerFileChooser(std::function<void(GtkFileChooser*)> fill, bool accept = true, const std::string& shows = "");
// The newest visible toplevel window with this title, or none.
GtkWidget* findToplevelTitled(const std::string& title);
// Windows of the toplevel kind (the pages' combo boxes keep popup windows too).
int toplevelCount();
// The newest toplevel window of the given type other than the main window, or none.
GtkWidget* findToplevel(GType type);
// The text of the open message box (its one non-empty label), or "".
std::string messageText();
// Sends the window frame's close request to a window.
void closeByFrame(GtkWidget* window);
