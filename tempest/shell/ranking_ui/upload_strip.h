#pragma once

#include <functional>
#include <string>

#include <QList>
#include <QSslCertificate>
#include <QTextBrowser>

class QNetworkAccessManager;
class QNetworkReply;

namespace tempest {

// WebBrowser1: sends the upload in the background and shows the answer page
// in the strip below the log. It renders only the page's own text: no remote
// or file resources, no links followed, at most kAnswerLimit bytes. Failures
// show a fixed text, never the address (it holds the password).
class UploadStrip final : public QTextBrowser {
public:
    explicit UploadStrip(QWidget* parent);
    ~UploadStrip() override;

    // Replaces a request still under way.
    void Start(const std::string& address);
    bool Running() const { return reply_ != nullptr; }
    // Tests trust their own certificate authority in addition to the system's.
    void AddCaCertificates(const QList<QSslCertificate>& certificates);
    // Called when a request has ended, answered or not.
    void SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

    static constexpr qint64 kAnswerLimit = 64 * 1024;
    static constexpr int kTransferTimeoutMs = 30000;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void Take(QNetworkReply& reply);
    void Finish();

    QNetworkAccessManager* network_;
    QNetworkReply* reply_ = nullptr;
    QByteArray answer_;
    bool tooLarge_ = false;
    QList<QSslCertificate> extraCertificates_;
    std::function<void()> finished_;
};

}  // namespace tempest
