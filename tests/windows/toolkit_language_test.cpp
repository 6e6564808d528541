// The toolkit's own texts (stock buttons, the file chooser) come from GTK's
// catalogues in the bundle, through a working libintl: under a Polish locale
// they are Polish. window_under_wine.py runs this suite with LANG=pl_PL.UTF-8
// and fails it when it was skipped.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace {

struct StockText {
    const char* id;
    const char* polish;
};

constexpr StockText kStockTexts[] = {
    {GTK_STOCK_CANCEL, "_Anuluj"},
    {GTK_STOCK_OPEN, "_Otwórz"},
    {GTK_STOCK_SAVE, "_Zapisz"},
};

TEST(ToolkitTexts, StockLabelsArePolishUnderAPolishLocale)
{
    const char* lang = std::getenv("LANG");
    if (lang == nullptr || std::string(lang).rfind("pl", 0) != 0)
        GTEST_SKIP() << "run with LANG=pl_PL.UTF-8";
    for (const StockText& text : kStockTexts) {
        GtkStockItem item;
        ASSERT_TRUE(gtk_stock_lookup(text.id, &item)) << text.id;
        EXPECT_STREQ(item.label, text.polish) << text.id;
    }
    // The file chooser's own texts come from the same catalogue.
    EXPECT_STREQ(g_dgettext("gtk20", "Create Fo_lder"), "Utwórz kata_log");
}

}  // namespace
