// The Windows Imaging Component's PNG encoder writing into a memory stream; the pixels are
// handed over as 24-bit BGR rows, top row first.
#include "platform/os/WicPng.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

#include "platform/os/win32/Utf16.h"

namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class Com {
  public:
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    T** Out() { return &p_; }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }

  private:
    T* p_ = nullptr;
};

void Check(HRESULT hr, const char* step) {
    if (FAILED(hr)) {
        throw OsError(std::string("cannot encode the PNG: ") + step + ": " +
                      SystemMessage(static_cast<DWORD>(hr)));
    }
}

// COM on this thread for as long as the encoding takes, unless someone set it up already.
class ComScope {
  public:
    ComScope() : ours_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (ours_) {
            CoUninitialize();
        }
    }

  private:
    bool ours_;
};

std::string Encode(std::span<const std::uint32_t> pixels, UINT width, UINT height) {
    const UINT stride = width * 3;
    std::vector<BYTE> bgr(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t p = pixels[i];  // 0x00RRGGBB
        bgr[i * 3 + 0] = static_cast<BYTE>(p);
        bgr[i * 3 + 1] = static_cast<BYTE>(p >> 8);
        bgr[i * 3 + 2] = static_cast<BYTE>(p >> 16);
    }

    Com<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Out())),
          "imaging factory");
    Com<IStream> stream;
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), "memory stream");
    Com<IWICBitmapEncoder> encoder;
    Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), "encoder");
    Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "encoder");
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    Check(encoder->CreateNewFrame(frame.Out(), options.Out()), "frame");
    Check(frame->Initialize(options.Get()), "frame");
    Check(frame->SetSize(width, height), "size");
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    Check(frame->SetPixelFormat(&format), "pixel format");
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
        throw OsError("cannot encode the PNG: the encoder does not take 24-bit BGR");
    }
    Check(frame->WritePixels(height, stride, static_cast<UINT>(bgr.size()), bgr.data()), "pixels");
    Check(frame->Commit(), "frame");
    Check(encoder->Commit(), "file");

    // The stream's memory block may be larger than what was written.
    STATSTG stat{};
    Check(stream->Stat(&stat, STATFLAG_NONAME), "memory stream");
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.Get(), &memory), "memory stream");
    const void* data = GlobalLock(memory);
    if (data == nullptr) {
        Check(HRESULT_FROM_WIN32(GetLastError()), "memory stream");
    }
    std::string out(static_cast<const char*>(data), static_cast<std::size_t>(stat.cbSize.QuadPart));
    GlobalUnlock(memory);
    return out;
}

}  // namespace

std::string EncodePngWithWic(std::span<const std::uint32_t> pixels, int width, int height) {
    const ComScope com;
    return Encode(pixels, static_cast<UINT>(width), static_cast<UINT>(height));
}
