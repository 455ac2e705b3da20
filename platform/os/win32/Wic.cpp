// Failures and memory streams of the Windows Imaging Component's encoders.
#include "platform/os/win32/Wic.h"

#include "platform/os/OsError.h"
#include "platform/os/win32/Utf16.h"

// Turns failed HRESULTs into OsError and carries one encoding from factory to finished bytes. The
// constructor needs its order: the encoder comes from the factory and writes to the stream, and
// the frame comes from the encoder. The caller then sets the pixel format and writes pixels
// through the public frame, and Finish commits and copies the result out. The first failure
// throws, so each step may rely on those before it.
void CheckWic(HRESULT hr, const char* format, const char* step) {
    if (FAILED(hr)) {
        throw OsError(std::string("cannot encode the ") + format + ": " + step + ": " +
                      SystemMessage(static_cast<DWORD>(hr)));
    }
}

WicEncoding::WicEncoding(const GUID& container, UINT width, UINT height, const char* format)
    : format_(format) {
    CheckWic(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
             format, "imaging factory");
    // TRUE ties the memory block to the stream: the last release frees it, so Finish must not free
    // the handle it gets.
    CheckWic(CreateStreamOnHGlobal(nullptr, TRUE, stream_.Out()), format, "memory stream");
    CheckWic(factory->CreateEncoder(container, nullptr, encoder_.Out()), format, "encoder");
    CheckWic(encoder_->Initialize(stream_.Get(), WICBitmapEncoderNoCache), format, "encoder");
    Com<IPropertyBag2> options;
    CheckWic(encoder_->CreateNewFrame(frame.Out(), options.Out()), format, "frame");
    CheckWic(frame->Initialize(options.Get()), format, "frame");
    CheckWic(frame->SetSize(width, height), format, "size");
}

void WicEncoding::SetPixelFormat(const WICPixelFormatGUID& wanted, const char* name) {
    // The encoder writes the format it will really use back into this copy, so a successful call
    // alone does not mean that wanted was accepted.
    WICPixelFormatGUID format = wanted;
    CheckWic(frame->SetPixelFormat(&format), format_, "pixel format");
    if (!IsEqualGUID(format, wanted)) {
        throw OsError(std::string("cannot encode the ") + format_ + ": the encoder does not take " +
                      name);
    }
}

std::string WicEncoding::Finish() {
    // The frame must be committed before the encoder, which completes the file.
    CheckWic(frame->Commit(), format_, "frame");
    CheckWic(encoder_->Commit(), format_, "file");
    // The stream's memory block may be larger than what was written.
    STATSTG stat{};
    CheckWic(stream_->Stat(&stat, STATFLAG_NONAME), format_, "memory stream");
    HGLOBAL memory = nullptr;
    CheckWic(GetHGlobalFromStream(stream_.Get(), &memory), format_, "memory stream");
    const void* data = GlobalLock(memory);
    if (data == nullptr) {
        CheckWic(HRESULT_FROM_WIN32(GetLastError()), format_, "memory stream");
    }
    std::string out(static_cast<const char*>(data), static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return out;
}
