#pragma once

#include <QString>

class QLabel;
class QTextDocument;

namespace tempest {

// Tahoma's ascent and descent come to 0.98 em, so wrapped lines of it touch:
// a descender meets the capitals of the line below. These leave a fifth of
// an em between lines.
inline constexpr int kSpacedLineHeightPercent = 120;

// Sets plain text on a word-wrapping label with that spacing.
void SetSpacedText(QLabel& label, const QString& text);

// Spaces the lines of every page the document shows from now on.
void SpaceLines(QTextDocument& document);

}  // namespace tempest
