#include "shell/window/pages/about_page.h"

#include <array>

#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>

#include "shell/version.h"
#include "shell/window/fonts.h"
#include "shell/window/open_link.h"
#include "shell/window/window_controls.h"
#include "widgets/spaced_lines.h"

namespace tempest {

namespace {

// A credits entry: the text shown in the list and the address its click opens.
struct Credit {
    const char* name;
    const char* address;
};

// The free software the program is built with; the list holds eight entries.
constexpr std::array<Credit, 8> kCredits{{
    {"Qt - Fenster und Grafik", "https://www.qt.io/"},
    {"GCC - Compiler", "https://gcc.gnu.org/"},
    {"CMake - Build-System", "https://cmake.org/"},
    {"libjpeg-turbo - JPEG-Bilder", "https://libjpeg-turbo.org/"},
    {"OpenSSL - verschlüsselte Verbindungen", "https://www.openssl.org/"},
    {"GoogleTest - Tests", "https://github.com/google/googletest"},
    {"Google Benchmark - Messungen", "https://github.com/google/benchmark"},
    {"Debian - Betriebssystem", "https://www.debian.org/"},
}};

QTextBrowser* MakeBrowser(const QString& name) {
    auto* browser = new QTextBrowser;
    browser->setObjectName(name);
    SpaceLines(*browser->document());
    browser->setOpenLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& url) {
        if (url.isLocalFile() || url.isRelative()) {
            browser->setSource(browser->source().resolved(url));
        } else {
            OpenLink(url.toString());
        }
    });
    return browser;
}

// Points the browser at the file; an unchanged address is reloaded, which
// setSource alone would not do.
void Load(QTextBrowser& browser, const std::filesystem::path& file) {
    const QString path = QString::fromStdString(file.string());
    // A missing file shows a notice with the HTML-escaped path instead of leaving the browser
    // empty.
    if (!QFile::exists(path)) {
        browser.setHtml("<h3>Seite nicht gefunden</h3><p>Die Datei " + path.toHtmlEscaped() +
                        " ist nicht vorhanden.</p>");
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (browser.source() == url) {
        browser.reload();
    } else {
        browser.setSource(url);
    }
}

}  // namespace

AboutPage::AboutPage(QWidget* parent)
    : PagePanel(parent, "pnl_about"),
      tabs_(new QTabWidget(this)),
      manual_(MakeBrowser("WebBrowser2")),
      licence_(MakeBrowser("WebBrowser3")),
      tests_(MakeBrowser("WebBrowser4")) {
    // Info is added first, so ShowFreshly's setCurrentIndex(0) selects it.
    tabs_->setObjectName("PageControl1");
    tabs_->setFont(TahomaPx(11));
    tabs_->addTab(MakeInfoTab(), "Info");
    tabs_->addTab(tests_, "Tests");
    tabs_->addTab(manual_, "Bedienung");
    tabs_->addTab(licence_, "Lizenz");
}

QWidget* AboutPage::MakeInfoTab() {
    auto* info = new QWidget;
    const auto label = [info](const QString& name, int x, int y, const QString& text, int px, bool bold = false) {
        return new WindowLabel(info, name, x, y, text, TahomaPx(px, bold));
    };
    label("Label46", 16, 12, QString("Tempest III Version ") + kVersionText, 16, true);
    label("Label47", 16, 38, QString::fromUtf8("Copyright © 2026 die Entwickler von Tempest III"), 11);
    homePage_ = label("Label48", 16, 58, kHomePage, 11);
    latestReport_ = label("LatestReport", 300, 130, "Letzter Bericht", 11);
    // Both labels are drawn as links and report their mouse events to this page's eventFilter.
    for (WindowLabel* link : {homePage_, latestReport_}) {
        link->setStyleSheet("color: #0000C0; text-decoration: underline");
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    registeredFor_ = label("Label49", 16, 76, QString::fromUtf8("Registriert für: "), 11);
    label("Label50", 16, 113, "Besonderen Dank an:", 11, true);
    credits_ = new QListWidget(info);
    credits_->setObjectName("ListBox18");
    credits_->setFont(TahomaPx(11));
    credits_->setGeometry(16, 130, 260, 116);
    credits_->setFocusPolicy(Qt::NoFocus);
    // One pixel above and below each name keeps the lines apart.
    credits_->setSpacing(1);
    for (const Credit& credit : kCredits) credits_->addItem(QString::fromUtf8(credit.name));
    connect(credits_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OpenLink(kCredits.at(std::size_t(credits_->row(item))).address); });
    // Created empty; ShowRecordsFile fills it later.
    recordsFile_ = label("RecordsFile", 16, 93, "", 11);
    label("Label51", 16, 252, QString::fromUtf8("Gebaut mit freier Software - danke an alle, die sie pflegen."), 11);
    return info;
}

// Label48 opens the home page, "Letzter Bericht" the report of the newest runs.
bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the release here; any other object or event goes on to the base filter.
    if (watched == homePage_ && event->type() == QEvent::MouseButtonRelease) {
        OpenLink(kHomePage);
        return true;
    }
    if (watched == latestReport_ && event->type() == QEvent::MouseButtonRelease) {
        // With no handler set, the click is consumed and nothing happens.
        if (onLatestReport_) onLatestReport_();
        return true;
    }
    return PagePanel::eventFilter(watched, event);
}

void AboutPage::resizeEvent(QResizeEvent* event) {
    PagePanel::resizeEvent(event);
    // The tabs fill the page less 4 pixels on each side, so a 400 × 300 page gives a 392 × 292 tab
    // widget at (4, 4).
    tabs_->setGeometry(rect().adjusted(4, 4, -4, -4));
}

void AboutPage::ShowRecordsFile(const std::filesystem::path& recordsFile) {
    recordsFile_->SetQText("Rekorde in " + QString::fromStdString(recordsFile.string()));
}

QTextBrowser& AboutPage::WebBrowser(int number) {
    switch (number) {
        case 2: return *manual_;
        case 3: return *licence_;
        // Any number other than 2 or 3 yields the tests browser.
        default: return *tests_;
    }
}

void AboutPage::ShowFreshly(const std::filesystem::path& pagesFolder) {
    Load(*manual_, pagesFolder / "manual.html");
    Load(*licence_, pagesFolder / "license.html");
    Load(*tests_, pagesFolder / "parcour.html");
    tabs_->setCurrentIndex(0);
}

}  // namespace tempest
