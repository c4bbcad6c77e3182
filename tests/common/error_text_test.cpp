/*
 * Checks ErrorBoxText's closing point. A point is added when the last character sorts after '.',
 * such as '/', a digit or a letter, including 'ä'. It is not added after '-', ')', '!' or '.'
 * itself. The empty text stays empty.
 */
#include <gtest/gtest.h>

#include "common/error.h"

namespace tempest {
namespace {

TEST(ErrorBoxText, AppendsAPointAfterCharactersThatSortAfterIt) {
    struct Case { const char* text; const char* shown; };
    for (Case c : {Case{"Gleitkommadivision durch Null", "Gleitkommadivision durch Null."},
                   Case{"nach /opt/te3.ini kann nicht geschrieben werden", "nach /opt/te3.ini kann nicht geschrieben werden."},
                   Case{"Fertig.", "Fertig."}, Case{"Sie müssen ein Passwort angeben!", "Sie müssen ein Passwort angeben!"},
                   Case{"(x: No such file)", "(x: No such file)"}, Case{"Wert 5", "Wert 5."}, Case{"a-", "a-"},
                   Case{"a/", "a/."}, Case{"Überlauf: ä", "Überlauf: ä."}, Case{"", ""}}) {
        EXPECT_EQ(ErrorBoxText(c.text), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace tempest
