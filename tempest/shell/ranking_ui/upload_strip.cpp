/*
 * Fetches one address with GET in the background and shows the answer as the strip's page. Start
 * aborts any earlier reply, clears the buffer and sends the request. readyRead chunks are
 * collected through Take, up to kAnswerLimit. finished leads to Finish, which reads the rest,
 * chooses the text to show, releases the reply and calls the finished handler. reply_ is non-null
 * exactly while a request is under way.
 */
#include "shell/ranking_ui/upload_strip.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace tempest {

UploadStrip::UploadStrip(QWidget* parent) : QTextBrowser(parent), network_(new QNetworkAccessManager(this)) {
    setObjectName("WebBrowser1");
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // The upload goes straight to the service, never through a proxy.
    network_->setProxy(QNetworkProxy::NoProxy);
}

UploadStrip::~UploadStrip() {
    if (reply_) {
        // Disconnecting before abort keeps the finished signal that abort emits from reaching
        // Finish and the handler on a widget being destroyed.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void UploadStrip::AddCaCertificates(const QList<QSslCertificate>& certificates) { extraCertificates_ += certificates; }

void UploadStrip::Start(const std::string& address) {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    answer_.clear();
    tooLarge_ = false;
    clear();
    // StrictMode rejects malformed encoding instead of correcting it quietly.
    QNetworkRequest request(QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode));
    // The transfer is abandoned once no data has moved for 30 seconds.
    request.setTransferTimeout(kTransferTimeoutMs);
    if (!extraCertificates_.isEmpty()) {
        // Starting from the default configuration adds the extra authorities to the system's
        // instead of replacing them.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCertificates_);
        request.setSslConfiguration(tls);
    }
    reply_ = network_->get(request);
    // The lambda reads reply_ when it runs, which is the current reply, since an old reply's
    // connections are cut before reply_ changes.
    connect(reply_, &QNetworkReply::readyRead, this, [this] { Take(*reply_); });
    connect(reply_, &QNetworkReply::finished, this, [this] { Finish(); });
}

void UploadStrip::Take(QNetworkReply& reply) {
    const QByteArray bytes = reply.readAll();
    // Example: with 60 KiB held and an 8 KiB chunk arriving, 68 KiB exceeds 64 KiB. The chunk is
    // dropped, and the abort leads to Finish, which shows the too-large text.
    if (answer_.size() + bytes.size() > kAnswerLimit) {
        tooLarge_ = true;
        reply.abort();
        return;
    }
    answer_ += bytes;
}

void UploadStrip::Finish() {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Picks up bytes that arrived after the last readyRead.
    if (!tooLarge_ && reply->error() == QNetworkReply::NoError) Take(*reply);
    if (tooLarge_) {
        setPlainText("Die Antwort des Servers ist zu groß.");
    } else if (reply->error() != QNetworkReply::NoError) {
        // QNetworkReply's own error text names the address, password included.
        setPlainText("Upload fehlgeschlagen (Fehler " + QString::number(int(reply->error())) + ").");
    } else {
        // The answer is decoded as UTF-8 and rendered as HTML.
        setHtml(QString::fromUtf8(answer_));
    }
    // The reply is still emitting finished here, so it is deleted later instead of at once.
    reply->deleteLater();
    if (finished_) finished_();
}

// Every resource lookup returns an empty value, so images, style sheets and file references in the
// page never load.
QVariant UploadStrip::loadResource(int, const QUrl&) { return {}; }

}  // namespace tempest
