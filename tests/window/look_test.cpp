#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QTextBrowser>

#include "shell/ranking_ui/password_dialog.h"
#include "shell/ranking_ui/profile_form.h"
#include "shell/ranking_ui/sync_panel.h"
#include "shell/window/fonts.h"
#include "shell/window/pages/about_page.h"
#include "widgets/aol_button.h"
#include "widgets/led_meter.h"
#include "window_fixture.h"

namespace tempest::testing {
namespace {

using LookTest = WindowTest;

// How dark the text of a picture is, summed over its pixels.
double Ink(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ink += 255 - qGray(image.pixel(x, y));
    }
    return ink / 255;
}

QImage Rendered(const QString& text, const QFont& font) {
    QLabel label(text);
    label.setFont(font);
    label.setStyleSheet("background: white; color: black");
    label.adjustSize();
    return label.grab().toImage();
}

// Bold as drawn, not as the font's flag says: a bold title, record and
// caption carry clearly more ink than the same text plain.
TEST(Look, BoldTextsDrawWithHeavierStrokes) {
    for (const auto& [text, px] : {std::pair{"fiTE", 16}, std::pair{"Dein Ergebnis: 34560 teps", 11},
                                   std::pair{"Computername:", 11}}) {
        const double plain = Ink(Rendered(text, TahomaPx(px))), bold = Ink(Rendered(text, TahomaPx(px, true)));
        EXPECT_GT(bold, 1.25 * plain) << text << " at " << px << " px";
    }
}

// Rows of the picture that hold text, as runs of rows; where lines keep
// apart, each run is at most one line tall.
std::vector<int> InkedRunHeights(const QImage& image) {
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x) inked = qGray(image.pixel(x, y)) < 160;
        if (inked) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) runs.push_back(run);
    return runs;
}

void ExpectLinesApart(QWidget& widget, int expectedLines) {
    const QImage image = widget.grab().toImage();
    const std::vector<int> runs = InkedRunHeights(image);
    EXPECT_EQ(int(runs.size()), expectedLines) << widget.objectName().toStdString();
    const int lineHeight = QFontMetrics(widget.font()).height();
    for (const int height : runs) EXPECT_LE(height, lineHeight) << widget.objectName().toStdString();
}

// Tahoma's lines would touch: the descenders of one meet the capitals of the
// next, and the two read as one band.
TEST_F(LookTest, WrappedLinesKeepApart) {
    WriteFile(Folder() / "manual.html",
              "<p>Die Systemleistung wird in mehreren Durchgängen gemessen; jeder Durchgang prüft Rechenwerk, "
              "Speicher und Grafik gleichermaßen, bevor die Ergebnisse gewichtet zusammengefügt werden. Pygmäen "
              "jagen Quallen: gqyjp ÄÖÜ gqyjp ÄÖÜ gqyjp ÄÖÜ gqyjp ÄÖÜ gqyjp ÄÖÜ gqyjp ÄÖÜ gqyjp ÄÖÜ.</p>");
    TForm1& window = Open();
    QLabel* introduction = window.Sync().findChild<QLabel*>("Label55");
    ASSERT_NE(introduction, nullptr);
    introduction->setStyleSheet("background: white");
    ExpectLinesApart(*introduction, 3);

    QLabel* note = window.Profile().findChild<QLabel*>("Note");
    ASSERT_NE(note, nullptr);
    note->setStyleSheet("background: white");
    ExpectLinesApart(*note, 2);

    window.AOLButton4Click();
    QListWidget& credits = window.About().ListBox18();
    ExpectLinesApart(*credits.viewport(), credits.count());

    QTextBrowser& manual = window.About().WebBrowser(2);
    manual.resize(300, 300);
    const QImage page = manual.viewport()->grab().toImage();
    const std::vector<int> runs = InkedRunHeights(page);
    EXPECT_GE(runs.size(), 4u);
    for (const int height : runs) EXPECT_LE(height, QFontMetrics(manual.font()).height());
}

// Every caption stays inside its button's bevel: two pixels on each side,
// a pixel of space, and room for the pressed caption's shift.
TEST_F(LookTest, ButtonCaptionsStayInsideTheirBevel) {
    TForm1& window = Open();
    for (const int number : {1, 2, 3, 4, 5, 8}) {
        TAOLButton& button = window.Button(number);
        EXPECT_LE(QFontMetrics(button.font()).horizontalAdvance(button.Caption()), button.width() - 8)
            << button.Caption().toStdString();
    }
}

// The load meter's cells reach its right bevel: no strip of background
// where a whole cell no longer fits.
TEST_F(LookTest, LoadMeterCellsFillItsFrame) {
    TForm1& window = Open();
    TLEDMeter* meter = &window.LEDMeter1();
    const QImage image = meter->grab().toImage();
    const QColor background = meter->palette().color(QPalette::Window);
    EXPECT_NE(image.pixelColor(meter->width() - 3, meter->height() / 2), background);
    EXPECT_LE(meter->width(), 140);
}

}  // namespace
}  // namespace tempest::testing
