#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "rtl/export.h"
#include "rtl/string_list.h"

namespace cvwire {

// Splits the lines of a LIST reply into four parallel lists. Each server
// family has its own subclass; the base class only tokenizes.
class CVWIRE_API TFTPDirectoryList {
public:
    static constexpr int kTokenSlots = 25;
    static constexpr std::size_t kMaxTokenLength = 255;

    TFTPDirectoryList();
    virtual ~TFTPDirectoryList();
    TFTPDirectoryList(const TFTPDirectoryList&) = delete;
    TFTPDirectoryList& operator=(const TFTPDirectoryList&) = delete;

    TStringList AttributeList;
    TStringList NameList;
    TStringList DateList;
    TStringList SizeList;
    // Tokens[1] .. Tokens[kTokenSlots]; only a blank separates and a run of
    // blanks counts once. The last slot keeps the rest of a longer line.
    std::string Tokens[kTokenSlots + 1];
    int TokenCount = 0;

    virtual void ParseLine(std::string_view line);
    void Clear();

protected:
    // Appends one entry whose name is token n - offset, size n - offset - 4
    // and date the three tokens after the size; needs at least eight tokens.
    void AddTrailingColumns(int offset);
};

// Name last, size and date before it.
class CVWIRE_API TFTPOTHERList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};

// As the other family, but names with blanks and symbolic links ("l" entries,
// "name -> target") are read from the month, day and time-or-year columns.
class CVWIRE_API TFTPUnixList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};

// The families whose name is followed by one more column.
class CVWIRE_API TFTPNETWAREList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};
class CVWIRE_API TFTPDOSList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};
class CVWIRE_API TFTPVMSList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};
class CVWIRE_API TFTPMVSList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};
class CVWIRE_API TFTPVMList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};
class CVWIRE_API TFTPMACOSList : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};

// Name (last token when it starts with "*", else the one before) and attributes only.
class CVWIRE_API TFTPAS400List : public TFTPDirectoryList {
public:
    void ParseLine(std::string_view line) override;
};

// Server system codes (the component's Vendor).
inline constexpr int kVendorUnix = 2400;
inline constexpr int kVendorDos = 2401;
inline constexpr int kVendorVm = 2402;
inline constexpr int kVendorMacOs = 2404;
inline constexpr int kVendorVms = 2406;
inline constexpr int kVendorMvs = 2408;
inline constexpr int kVendorOther = 2410;
inline constexpr int kVendorAutomatic = 2411;
inline constexpr int kVendorAs400 = 2414;
inline constexpr int kVendorNetware = 2416;

// The vendor named by the first line of a SYST reply; kVendorOther when none.
CVWIRE_API int VendorFromSystReply(std::string_view reply);
// The parser for a vendor; none for kVendorAutomatic and unknown codes.
CVWIRE_API std::unique_ptr<TFTPDirectoryList> MakeDirectoryList(int vendor);

}  // namespace cvwire
