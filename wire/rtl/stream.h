#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rtl/export.h"

namespace cvwire {

// Seek origins; Seek takes a plain int so that a stream can reject a bad one.
inline constexpr int soFromBeginning = 0;
inline constexpr int soFromCurrent = 1;
inline constexpr int soFromEnd = 2;  // offset added to the size (0 or negative)

// A sequence of bytes with a position. Read and Write move as many bytes as they
// can and return the count; ReadBuffer and WriteBuffer insist on the whole count.
class CVWIRE_API TStream {
public:
    virtual ~TStream();

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Returns the new position. Raises EStreamError for an unknown origin.
    virtual std::int64_t Seek(std::int64_t offset, int origin) = 0;

    std::int64_t Position();
    void SetPosition(std::int64_t position);
    virtual std::int64_t Size();
    // Raises EStreamError on streams whose size cannot be set.
    virtual void SetSize(std::int64_t size);

    // Raise EReadError / EWriteError when fewer than count bytes move.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);

    // Copies count bytes from source's current position; count 0 copies all of
    // source from its start. Returns the bytes copied; raises on a short transfer.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);

protected:
    TStream() = default;
    TStream(const TStream&) = default;
    TStream& operator=(const TStream&) = default;
};

// Bytes held in memory; grows as it is written.
class CVWIRE_API TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
    void SetSize(std::int64_t size) override;

    const unsigned char* Memory() const { return data_.data(); }
    unsigned char* Memory() { return data_.data(); }
    void Clear();
    // Replaces the contents with all of source (from its start); position 0.
    void LoadFromStream(TStream& source);

private:
    std::vector<unsigned char> data_;
    std::int64_t position_ = 0;
};

// Open modes; the share flags are accepted and have no effect on this platform.
inline constexpr unsigned fmCreate = 0xFF00;  // create or truncate, read and write
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmShareExclusive = 0x0010;
inline constexpr unsigned fmShareDenyWrite = 0x0020;
inline constexpr unsigned fmShareDenyNone = 0x0040;

// A file opened for the stream's lifetime. The constructor raises EFCreateError
// or EFOpenError naming the file and the reason; read and write failures of
// the system raise EReadError / EWriteError.
class CVWIRE_API TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, unsigned mode);
    ~TFileStream() override;

    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    int fd_ = -1;
};

}  // namespace cvwire
