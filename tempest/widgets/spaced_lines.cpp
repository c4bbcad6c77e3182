/*
 * Applies kSpacedLineHeightPercent as a CSS line-height: wrapped around one escaped label text, or
 * as a document's default style sheet for common block elements.
 */
#include "widgets/spaced_lines.h"

#include <QLabel>
#include <QTextDocument>

namespace tempest {

namespace {

QString LineHeight() { return QString("line-height:%1%").arg(kSpacedLineHeightPercent); }

}  // namespace

void SetSpacedText(QLabel& label, const QString& text) {
    label.setTextFormat(Qt::RichText);
    label.setWordWrap(true);
    label.setText("<div style=\"" + LineHeight() + "\">" + text.toHtmlEscaped() + "</div>");
}

void SpaceLines(QTextDocument& document) {
    document.setDefaultStyleSheet("p, li, dd, dt, td, div, h1, h2, h3, h4 { " + LineHeight() + " }");
}

}  // namespace tempest
