#pragma once

#include <functional>

#include <QString>

#include "shell/window/pages/page_panel.h"

class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace tempest {

// pnl_about: the program, its credits, and three pages of our own about the
// tests, their use and the licence.
class AboutPage final : public PagePanel {
public:
    explicit AboutPage(QWidget* parent);

    // Reloads the three pages from the folder and selects the "Info" tab.
    void ShowFreshly(const std::filesystem::path& pagesFolder);
    WindowLabel& Label49() { return *registeredFor_; }
    // Names the te3.ini in use.
    void ShowRecordsFile(const std::filesystem::path& recordsFile);
    WindowLabel& RecordsFileLabel() { return *recordsFile_; }
    // "Letzter Bericht" calls this when clicked.
    void SetOnLatestReport(std::function<void()> handler) { onLatestReport_ = std::move(handler); }
    WindowLabel& LatestReportLink() { return *latestReport_; }

    QTabWidget& PageControl1() { return *tabs_; }
    QTextBrowser& WebBrowser(int number);  // 2, 3 or 4
    QListWidget& ListBox18() { return *credits_; }
    WindowLabel& Label48() { return *homePage_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* MakeInfoTab();

    QTabWidget* tabs_;
    QTextBrowser* manual_;   // WebBrowser2
    QTextBrowser* licence_;  // WebBrowser3
    QTextBrowser* tests_;    // WebBrowser4
    WindowLabel* homePage_ = nullptr;
    WindowLabel* registeredFor_ = nullptr;
    WindowLabel* recordsFile_ = nullptr;
    WindowLabel* latestReport_ = nullptr;
    std::function<void()> onLatestReport_;
    QListWidget* credits_ = nullptr;
};

}  // namespace tempest
