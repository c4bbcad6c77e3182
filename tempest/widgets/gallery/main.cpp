// Shows the display controls in several states. With --quit-after MS the
// window closes itself; with --screenshot FILE it saves what the window
// system's screen shows (in device pixels) once the window is up, and quits.

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "widgets/aol_button.h"
#include "widgets/gauge.h"
#include "widgets/led_display.h"
#include "widgets/led_meter.h"

using namespace tempest;

namespace {

const QColor kPageBackground(0xF3, 0xF4, 0xF5);  // 0xF5F4F3

// Wraps a control in a box with a small caption above it. The control's current size is fixed so
// the layout does not stretch it, and a trailing stretch keeps both at the top.
QWidget* Captioned(const QString& caption, QWidget* control) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* label = new QLabel(caption);
    label->setStyleSheet("font-size: 10px");
    layout->addWidget(label);
    control->setFixedSize(control->size());
    layout->addWidget(control);
    layout->addStretch();
    return box;
}

// Builds a meter of the given size; the position is set last, after the direction, the digit count
// and the single-LED mode.
TLEDMeter* MakeMeter(int position, TMeterDirection direction, int numDigits, QSize size, bool single = false) {
    auto* meter = new TLEDMeter;
    meter->resize(size);
    meter->SetDirection(direction);
    meter->SetNumDigits(numDigits);
    meter->SetSingleLED(single);
    meter->SetPosition(position);
    return meter;
}

// Builds an LED display; the value is set after the format settings it is shown with.
TLEDDisplay* MakeDisplay(long double value, int fractionDigits, TDecSeperator separator, TSegmentStyle style,
                     bool leadingZeros = true) {
    auto* display = new TLEDDisplay;
    display->SetFractionDigits(fractionDigits);
    display->SetDecSeperator(separator);
    display->SetSegmentStyle(style);
    display->SetLeadingZeros(leadingZeros);
    display->SetValue(value);
    return display;
}

TAOLButton* MakeButton(const QString& caption) {
    auto* button = new TAOLButton;
    button->SetCaption(caption);
    return button;
}

// Builds a gauge with a maximum of 5000, so a progress of 2500 shows as the 50% the captions
// state.
TGauge* MakeGauge(TGaugeKind kind, int progress, QSize size = {100, 100}) {
    auto* gauge = new TGauge;
    gauge->resize(size);
    gauge->SetKind(kind);
    gauge->SetBackColor(QColor(0xDB, 0xE0, 0xE5));
    gauge->SetMaxValue(5000);
    gauge->SetProgress(progress);
    return gauge;
}

// Sends a synthetic left press at (5, 5) so the button shows its pressed look; no release is sent,
// so it keeps that look.
void ShowPressed(TAOLButton* button) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Tempest III widgets");
    // The window paints its own background in the page colour, because autoFillBackground uses the
    // palette's Window role.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kPageBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* grid = new QGridLayout(&window);
    grid->addWidget(Captioned("mdRight 50", MakeMeter(50, TMeterDirection::mdRight, 20, {143, 16})), 0, 0);
    grid->addWidget(Captioned("mdLeft 80", MakeMeter(80, TMeterDirection::mdLeft, 20, {143, 16})), 0, 1);
    grid->addWidget(Captioned("SingleLED 60", MakeMeter(60, TMeterDirection::mdRight, 20, {143, 16}, true)), 0, 2);
    grid->addWidget(Captioned("140 -> 100", MakeMeter(140, TMeterDirection::mdRight, 20, {143, 16})), 0, 3);

    // The vertical meters and a vertical gauge share one row box that spans the first two grid
    // columns.
    auto* wave = new QWidget;
    auto* waveRow = new QHBoxLayout(wave);
    waveRow->addWidget(Captioned("mdUp 35", MakeMeter(35, TMeterDirection::mdUp, 20, {41, 182})));
    waveRow->addWidget(Captioned("mdUp 70", MakeMeter(70, TMeterDirection::mdUp, 15, {41, 182})));
    waveRow->addWidget(Captioned("mdDown 100", MakeMeter(100, TMeterDirection::mdDown, 6, {41, 182})));
    waveRow->addWidget(Captioned("vertical 50%", MakeGauge(TGaugeKind::gkVerticalBar, 2500, {100, 182})));
    grid->addWidget(wave, 1, 0, 1, 2);

    // Four 100x100 gauges in a 2x2 grid fill the right half of the second row.
    auto* gauges = new QWidget;
    auto* gaugeGrid = new QGridLayout(gauges);
    gaugeGrid->addWidget(Captioned("horizontal 50%", MakeGauge(TGaugeKind::gkHorizontalBar, 2500)), 0, 0);
    gaugeGrid->addWidget(Captioned("pie 30%", MakeGauge(TGaugeKind::gkPie, 1500)), 0, 1);
    gaugeGrid->addWidget(Captioned("needle 65%", MakeGauge(TGaugeKind::gkNeedle, 3250)), 1, 0);
    gaugeGrid->addWidget(Captioned("text 80%", MakeGauge(TGaugeKind::gkText, 4000)), 1, 1);
    grid->addWidget(gauges, 1, 2, 1, 2);

    grid->addWidget(Captioned("2400,5 comma, beveled",
                              MakeDisplay(2400.5L, 1, TDecSeperator::dsComma, TSegmentStyle::ssBeveled)), 2, 0);
    grid->addWidget(Captioned("42 no leading zeros, rectangular",
                              MakeDisplay(42, 0, TDecSeperator::dsComma, TSegmentStyle::ssRectangular, false)), 2, 1);
    grid->addWidget(Captioned("-73.4 point", MakeDisplay(-73.4L, 1, TDecSeperator::dsPoint, TSegmentStyle::ssBeveled)), 2, 2);
    grid->addWidget(Captioned("12:34 double point",
                              MakeDisplay(12.34L, 2, TDecSeperator::dsDoublePoint, TSegmentStyle::ssRectangular)), 2, 3);

    auto* pressed = MakeButton("Systemtest");
    auto* green = MakeButton("System-Info");
    green->SetColor(QColor(0x2E, 0x8B, 0x57));
    grid->addWidget(Captioned("normal", MakeButton("CPU-Test")), 3, 0);
    grid->addWidget(Captioned("pressed", pressed), 3, 1);
    grid->addWidget(Captioned("Color changed", green), 3, 2);
    grid->addWidget(Captioned("dsMinus 3-5", MakeDisplay(3.5L, 1, TDecSeperator::dsMinus, TSegmentStyle::ssBeveled)), 3, 3);

    window.show();
    // Sent after show(), so PaintAtOnce renders the pressed look straight away rather than only
    // marking it out of date.
    ShowPressed(pressed);

    const QStringList args = app.arguments();
    // This needs the flag and a following value; a non-numeric value makes toInt return 0, so the
    // window quits on the first timer pass.
    if (const qsizetype at = args.indexOf("--quit-after"); at >= 0 && at + 1 < args.size())
        QTimer::singleShot(args[at + 1].toInt(), &app, &QApplication::quit);
    int status = 0;
    if (const qsizetype at = args.indexOf("--screenshot"); at >= 0 && at + 1 < args.size()) {
        const QString file = args[at + 1];
        // Time for the server to map and expose the window; the screen's own
        // pixels are read back, the window's area only.
        QTimer::singleShot(1500, &app, [&, file] {
            // The frame geometry is in screen coordinates and includes the window decorations.
            const QRect area = window.frameGeometry();
            // Grabbing window 0 reads the whole screen's pixels cropped to that area; a failed
            // save sets status to 1.
            if (!window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(file)) status = 1;
            app.quit();
        });
    }
    const int loopStatus = app.exec();
    // A screenshot failure takes precedence over the event loop's exit code.
    return status != 0 ? status : loopStatus;
}
