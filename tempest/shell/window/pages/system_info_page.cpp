/*
 * Lays out the System-Info page. Bold captions form a left column, and value labels and two 0 to
 * 100 horizontal gauges form a second column at x 130. Below them sit a logo frame and a clickable
 * processor link. SetLogo and SetTotalMemory fill parts of the page. A left click on Label12 runs
 * whatever onLinkClick_ holds.
 */
#include "shell/window/pages/system_info_page.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "shell/window/fonts.h"
#include "shell/window/qt_colour.h"
#include "shell/window/window_controls.h"
#include "widgets/gauge.h"

namespace tempest {
namespace {

constexpr int kCaptionLeft = 20;
constexpr int kValueLeft = 130;
constexpr QRect kLogoFrame(20, 200, 128, 96);
constexpr Colour kLinkColour = 0xCC0000;  // blue

}  // namespace

SystemInfoPage::SystemInfoPage(QWidget* parent) : PagePanel(parent, "pnl_sysi") {
    AddLabel("Label22", kCaptionLeft, 14, "Computername:", 11, true);
    AddLabel("Label23", kCaptionLeft, 34, "Betriebssystem:", 11, true);
    // The system's own uptime on Linux, as the system's own name beside it.
    AddLabel("Label24", kCaptionLeft, 54, "System-Uptime:", 11, true);
    AddLabel("Label25", kCaptionLeft, 74, "Arbeitsspeicher:", 11, true);
    AddLabel("Label26", kCaptionLeft, 96, "Belegt:", 11, true);
    AddLabel("Label27", kCaptionLeft, 124, "Prozessor:", 11, true);
    AddLabel("Label29", kCaptionLeft, 164, "Auslastung:", 11, true);
    label17_ = AddLabel("Label17", kValueLeft, 14, "", 11);
    label18_ = AddLabel("Label18", kValueLeft, 34, "", 11);
    label19_ = AddLabel("Label19", kValueLeft, 54, "", 11);
    label28_ = AddLabel("Label28", kValueLeft, 74, "", 11);
    // Label14 starts on top of Label28; SetTotalMemory moves it to just past Label28's right edge.
    label14_ = AddLabel("Label14", kValueLeft, 74, "", 11);
    gauge5_ = AddGauge("Gauge5", 95);
    label20_ = AddLabel("Label20", kValueLeft, 124, "", 11);
    label8_ = AddLabel("Label8", kValueLeft, 142, "", 11);
    gauge4_ = AddGauge("Gauge4", 163);

    // The logo is centred in a fixed 128 × 96 frame at (20, 200).
    image5_ = new QLabel(this);
    image5_->setObjectName("Image5");
    image5_->setGeometry(kLogoFrame);
    image5_->setAlignment(Qt::AlignCenter);
    AddLabel("Label11", 170, 222, "Weitere Informationen zu Ihrem Prozessor:", 11);
    label12_ = AddLabel("Label12", 170, 242, "", 11);
    // The link look comes from the palette colour, an underlined font and a pointing cursor; the
    // click itself comes through eventFilter.
    QPalette link = label12_->palette();
    link.setColor(QPalette::WindowText, ToQColor(kLinkColour));
    label12_->setPalette(link);
    QFont underlined = label12_->font();
    underlined.setUnderline(true);
    label12_->setFont(underlined);
    label12_->setCursor(Qt::PointingHandCursor);
    label12_->installEventFilter(this);
}

// Each gauge is a 200 × 16 horizontal bar from 0 to 100 in the value column; only its y differs.
TGauge* SystemInfoPage::AddGauge(const QString& name, int y) {
    auto* gauge = new TGauge(this);
    gauge->setObjectName(name);
    gauge->setGeometry(kValueLeft, y, 200, 16);
    gauge->SetKind(TGaugeKind::gkHorizontalBar);
    gauge->SetMinValue(0);
    gauge->SetMaxValue(100);
    gauge->SetForeColor(ToQColor(kBarFill));
    gauge->SetBackColor(ToQColor(kWhite));
    gauge->setFont(TahomaPx(11));
    return gauge;
}

void SystemInfoPage::SetLogo(const sysinfo::RgbImage& image) {
    // The QImage wraps image.rgb without copying, with rows width × 3 bytes apart, for example 192
    // bytes for a 64-pixel width, so rgb must hold at least width × height × 3 bytes.
    // KeepAspectRatio fits the picture inside the frame, so a 256 × 128 logo becomes 128 × 64.
    // QPixmap::fromImage copies the pixels, so the pixmap does not depend on image.rgb afterwards.
    const QImage picture(image.rgb.data(), image.width, image.height, image.width * 3, QImage::Format_RGB888);
    image5_->setPixmap(QPixmap::fromImage(
        picture.scaled(kLogoFrame.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The free-memory text continues the line right after the total.
void SystemInfoPage::SetTotalMemory(const QString& text) {
    label28_->SetQText(text);
    label14_->move(label28_->geometry().right() + 1, label28_->y());
}

bool SystemInfoPage::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts; other buttons and events go on to the base filter.
    if (watched == label12_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (onLinkClick_) onLinkClick_();
        return true;
    }
    return PagePanel::eventFilter(watched, event);
}

}  // namespace tempest
