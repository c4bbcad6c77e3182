#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "rtl/export.h"
#include "rtl/stream.h"

namespace cvwire {

// A stream that puts one memory buffer in front of another stream, so that
// many small reads or writes become few large ones. It switches between
// reading and writing on demand and keeps its position consistent with the
// underlying stream, which it does not own. Characters can be put back while
// reading.
class CVWIRE_API TS_BufferStream : public TStream {
public:
    using TBufferEvent = std::function<void(TS_BufferStream& sender)>;

    // The buffer size of streams made from now on (initially 32768 bytes).
    static std::size_t DefaultBufferSize();
    static void SetDefaultBufferSize(std::size_t size);

    explicit TS_BufferStream(TStream& stream);
    // Writes what is still buffered; a failure there is not reported.
    ~TS_BufferStream() override;

    TS_BufferStream(const TS_BufferStream&) = delete;
    TS_BufferStream& operator=(const TS_BufferStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    // Origin 2 counts back from the end: offset 10 is ten bytes before it.
    // Raises Exception "Invalid seek origin = n" and EStreamError "Seek error"
    // when buffered data cannot be written first.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    // Includes data still waiting in the buffer.
    std::int64_t Size() override;

    virtual bool FillBuffer();
    // Raises EStreamError "PutBack overflow" when nothing read can be stepped back over.
    virtual void PutBack(char c);
    virtual bool FlushBuffer();

    // Reading: current - end (0 or negative); writing: bytes waiting; else 0.
    std::int64_t GetBufPosition() const;
    bool IsEof();

    TBufferEvent OnBufferFilled;
    TBufferEvent OnBufferFlushed;

protected:
    virtual void AfterFillBuffer();
    virtual void AfterFlushBuffer();

private:
    enum class Mode { Idle = 0, Reading = 1, Writing = 2 };

    std::int64_t LogicalPosition();
    std::size_t Pending() const;

    TStream& stream_;
    std::size_t bufferSize_;
    std::unique_ptr<unsigned char[]> buffer_;
    unsigned char* current_ = nullptr;  // null: unset
    unsigned char* end_;
    Mode mode_ = Mode::Idle;
    std::size_t flushed_ = 0;  // bytes the last flush got written
};

}  // namespace cvwire
