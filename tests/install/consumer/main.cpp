// A program outside the tree: it must compile against the installed headers
// and run against the installed shared library.
#include <iostream>

#include "socket/text_utils.h"
#include "socket/url_encoder.h"

int main() {
    cvwire::TCVURL url;
    std::cout << url.URLEncode("a b&c") << " " << cvwire::NthWord("one two three", ' ', 2) << "\n";
    return 0;
}
