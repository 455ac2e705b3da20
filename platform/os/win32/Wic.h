// What the Windows Imaging Component's encoders share here: COM set up for the length of an
// encoding, interfaces released at the end of their scope, failures named, and the bytes an
// encoder wrote into a memory stream.
#pragma once

#include <objbase.h>
#include <wincodec.h>

#include <string>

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

// Throws OsError "cannot encode the <format>: <step>: <the system's message>" if hr failed.
void CheckWic(HRESULT hr, const char* format, const char* step);

// One frame of width x height encoded into memory by the container's encoder, format ("PNG")
// naming it in messages; COM must be set up for as long as it lives.
class WicEncoding {
  public:
    WicEncoding(const GUID& container, UINT width, UINT height, const char* format);
    // Sets the frame's pixel format; throws if the encoder would take another instead.
    void SetPixelFormat(const WICPixelFormatGUID& wanted, const char* name);
    // Commits the frame and the file: the bytes written.
    std::string Finish();

    Com<IWICImagingFactory> factory;
    Com<IWICBitmapFrameEncode> frame;

  private:
    const char* format_;
    Com<IStream> stream_;
    Com<IWICBitmapEncoder> encoder_;
};
