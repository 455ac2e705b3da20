// tetra-replay's framed pictures and animations: the framing on tiny canvases, the GIF's frames
// as giflib's decoder reads them, the PNGs as libpng reads them, and the options' usage errors.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <vector>

#include "platform/Graphics.h"
#include "replay/Animation.h"
#include "replay/Framing.h"
#include "replay/Png.h"
#include "tests/support/ReadPng.h"
#include "tests/unit/ShellText.h"
#include "tests/unit/TempDir.h"

// Stays outside the unnamed namespace below, because googletest finds PrintTo by
// argument-dependent lookup in the namespace of PixelRect. Without it a failed rectangle
// comparison would not print as its four edges.
void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

namespace fs = std::filesystem;

// The background of the hand-made pictures. It is passed to the code under test as the canvas
// background too, so a pixel of this value counts as not drawn.
constexpr std::uint32_t kBg = RgbToPixel(RGB(0xF0, 0xF0, 0xF0));
constexpr std::uint32_t kInk = RgbToPixel(clBlack);
constexpr std::uint32_t kRed = RgbToPixel(RGB(0xFF, 0, 0));
constexpr std::uint32_t kWhite = RgbToPixel(clWhite);

// An opaque pixel as the readers below give it: 0xAARRGGBB.
constexpr std::uint32_t Argb(std::uint32_t pixel) {
    // Goes through TColor so that the channels are picked by name, and the result does not depend
    // on how a PixelBuffer arranges them.
    const TColor c = PixelToRgb(pixel);
    return 0xFF000000u | (std::uint32_t{RedOf(c)} << 16) | (std::uint32_t{GreenOf(c)} << 8) |
           BlueOf(c);
}

// A canvas of rows written as text: '.' background, '#' ink, 'r' red.
PixelBuffer Picture(const std::vector<std::string>& rows) {
    PixelBuffer p;
    // The first row sets the width, so there must be at least one row and the others must be no
    // shorter than it.
    p.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Any character other than '.' and '#' becomes red, so a typing slip in a picture
            // shows up as an unexpected colour and not as an error.
            p.At(x, y) = c == '.' ? kBg : c == '#' ? kInk : kRed;
        }
    }
    return p;
}

// Copies the pixels into a vector, which can be compared with a list written out in a test.
std::vector<std::uint32_t> PixelsOf(const PixelBuffer& p) {
    return {p.Pixels().begin(), p.Pixels().end()};
}

TEST(Framing, DrawnBoundsHoldEveryPixelUnlikeTheBackground) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        PixelRect within;
        PixelRect drawn;
    };
    // Right and bottom are exclusive: the one pixel at x 3, y 1 gives {3,1,4,2}. In "a row further
    // left below" the top row has ink at x 3 and the next at x 1, so left comes from one row and
    // right from the other: {1,0,4,2}. With nothing drawn the result is the default rectangle.
    const Case cases[] = {
        {"nothing drawn", {".....", "....."}, {0, 0, 5, 2}, {}},
        {"one pixel", {".....", "...#."}, {0, 0, 5, 2}, {3, 1, 4, 2}},
        {"corners", {"#....", ".....", "....r"}, {0, 0, 5, 3}, {0, 0, 5, 3}},
        {"a row further left below", {"...#.", ".#...", "....."}, {0, 0, 5, 3}, {1, 0, 4, 2}},
        {"a gap row in between", {"..#..", ".....", "#...."}, {0, 0, 5, 3}, {0, 0, 3, 3}},
        {"only inside within", {"#....", "..#..", "....#"}, {1, 1, 4, 3}, {2, 1, 3, 2}},
        {"within past the edges", {".....", "..#.."}, {-3, -3, 9, 9}, {2, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawnBounds(Picture(c.rows), kBg, c.within), c.drawn) << c.what;
    }
}

TEST(Framing, CropGrowsWhatIsDrawnByTheMarginPastTheCanvasIfNeedBe) {
    const PixelRect canvas{0, 0, 20, 10};
    const PixelRect drawn{1, 2, 5, 9};
    struct Case {
        FramingOptions options;
        PixelRect region;
        int width = 0;
        int height = 0;
    };
    // Options are crop margin, background and scale, in that order. A margin of 2 around {1,2,5,9}
    // gives {-1,0,7,11}, which is 8 x 11 canvas pixels and 32 x 44 at scale 4. The default margin
    // case works only while kDefaultCropMargin is 8: 1 - 8 = -7 on the left, 9 + 8 = 17 at the
    // bottom.
    const Case cases[] = {
        {{}, canvas, 20, 10},
        {{std::nullopt, std::nullopt, 3}, canvas, 60, 30},
        {{0, std::nullopt, std::nullopt}, drawn, 4, 7},
        {{kDefaultCropMargin, std::nullopt, std::nullopt}, {-7, -6, 13, 17}, 20, 23},
        {{2, std::nullopt, 4}, {-1, 0, 7, 11}, 32, 44},
    };
    for (const Case& c : cases) {
        const Framing f = MakeFraming(c.options, canvas, drawn, kBg);
        EXPECT_EQ(f.region, c.region);
        EXPECT_EQ(f.Width(), c.width);
        EXPECT_EQ(f.Height(), c.height);
    }
    const FramingOptions crop{0, std::nullopt, std::nullopt};
    // An empty drawn rectangle leaves a crop nothing to surround, so it is refused even with
    // margin 0. Without a crop the region is the whole canvas and the drawn rectangle does not
    // matter.
    EXPECT_THROW(MakeFraming(crop, canvas, {}, kBg), EmptyPicture);
    EXPECT_NO_THROW(MakeFraming({}, canvas, {}, kBg)) << "an empty picture uncropped is fine";
}

TEST(Framing, BackgroundChoices) {
    using Kind = BackgroundChoice::Kind;
    const struct {
        std::optional<BackgroundChoice> choice;
        std::optional<std::uint32_t> shown;
    } cases[] = {
        {std::nullopt, kBg},
        {BackgroundChoice{Kind::Window}, kBg},
        {BackgroundChoice{Kind::Colour, RgbToPixel(RGB(0x33, 0x66, 0x99))},
         RgbToPixel(RGB(0x33, 0x66, 0x99))},
        {BackgroundChoice{Kind::None}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The drawn rectangle is left empty here, which is allowed because no crop margin is
        // given.
        const Framing f =
            MakeFraming({std::nullopt, c.choice, std::nullopt}, {0, 0, 4, 4}, {}, kBg);
        EXPECT_EQ(f.background, c.shown);
        // Transparent() is the other side of the choice: it names the canvas background as the
        // colour to make transparent when no background is shown, and is empty when one is.
        EXPECT_EQ(f.Transparent(), c.shown ? std::nullopt : std::optional<std::uint32_t>(kBg));
    }
}

// Each pixel n x n, the background replaced, outside the canvas background too.
TEST(Framing, FrameScalesAndReplacesTheBackground) {
    const PixelBuffer canvas = Picture({"#.", "r#"});
    Framing f;
    // The region begins one pixel left of the 2 x 2 canvas, so it is 3 x 2 canvas pixels and 6 x 4
    // framed. Its first column has no canvas pixel behind it and must come out white.
    f.region = {-1, 0, 2, 2};
    f.scale = 2;
    f.canvasBackground = kBg;
    f.background = kWhite;
    const std::uint32_t W = kWhite, K = kInk, R = kRed;
    const PixelBuffer framed = Frame(canvas, f.region, f);
    EXPECT_EQ(framed.width, 6);
    EXPECT_EQ(framed.height, 4);
    const std::vector<std::uint32_t> expected = {
        W, W, K, K, W, W,  //
        W, W, K, K, W, W,  //
        W, W, R, R, K, K,  //
        W, W, R, R, K, K,  //
    };
    EXPECT_EQ(PixelsOf(framed), expected);
    // A part of it only, and a transparent background left as the canvas's.
    f.background.reset();
    // The rectangle passed in decides what is framed, not f.region; from f come the scale and the
    // colours. This one is the canvas's right column, background above ink, so two rows of kBg are
    // followed by two of ink.
    const PixelBuffer part = Frame(canvas, {1, 0, 2, 2}, f);
    EXPECT_EQ(PixelsOf(part), (std::vector<std::uint32_t>{kBg, kBg, kBg, kBg, K, K, K, K}));
}

// The chunks of a PNG file, by type, in order.
std::vector<std::string> Chunks(const std::string& png) {
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature. The loop condition makes sure that the length and
    // type, 8 bytes together, can be read before they are touched.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        // The cast to unsigned char keeps bytes of 0x80 and above from turning negative, which
        // would spoil the length put together below.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(png[at + i]); };
        const std::size_t length =
            (std::size_t(byte(0)) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        types.push_back(png.substr(at + 4, 4));
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, and the length
        // counts the data alone: hence 12 more than the length.
        at += 12 + length;
    }
    return types;
}

// Transparent: a palette with the background's entry transparent where the picture has at most
// 256 colours (the colour type, byte 25, is 3, and a tRNS chunk follows the palette), else RGBA.
TEST(TransparentPng, PaletteWithTrnsOrRgba) {
    // One count on each side of the 256 entries a palette can hold, so both ways of writing the
    // file are taken.
    for (const int colours : {2, 300}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        PixelBuffer picture;
        picture.Resize(641, 3);  // odd rows, so the picture is more than its first row
        for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
            // Even positions are background and odd ones run through colours - 1 other values, so
            // the picture has exactly the number of colours named. With 300, i / 2 reaches 960 in
            // the 1923 pixels, enough to go through all 299 values; with 2 the remainder is 0
            // throughout and the only other colour is black.
            picture.Pixels()[i] =
                i % 2 == 0 ? kBg : RgbToPixel(static_cast<TColor>(i / 2 % (colours - 1)));
        }
        const std::string png = EncodePng(picture, kBg);
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(static_cast<unsigned char>(png[25]), colours <= 256 ? 3 : 6);
        const std::vector<std::string> chunks = Chunks(png);
        if (colours <= 256) {
            const auto plte = std::find(chunks.begin(), chunks.end(), "PLTE");
            ASSERT_NE(plte, chunks.end());
            EXPECT_EQ(*(plte + 1), "tRNS");
        }
        const std::optional<PixelBuffer> back = ReadPngWithAlpha(png);
        ASSERT_TRUE(back.has_value());
        for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
            const std::uint32_t p = picture.Pixels()[i];
            const std::uint32_t expected = p == kBg ? 0x00000000u : Argb(p);
            // What colour a fully transparent pixel carries does not matter, so for the background
            // the mask keeps the alpha byte alone, which must be 0. Other pixels are compared
            // whole, alpha 0xFF included.
            ASSERT_EQ(back->Pixels()[i] & (p == kBg ? 0xFF000000u : 0xFFFFFFFFu), expected) << i;
        }
    }
}

// What a GIF decoder shows after each frame: frames drawn over the screen in order, those to be
// cleared cleared to the background (transparent, 0) before the next.
std::vector<std::vector<std::uint32_t>> Shown(GifFileType* gif) {
    std::vector<std::vector<std::uint32_t>> shown;
    // Colours are looked up in the file's global map; a map belonging to a single frame is not
    // consulted.
    const ColorMapObject* map = gif->SColorMap;
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
    const auto colour = [&](int index) {
        const GifColorType c = map->Colors[index];
        return 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
    };
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, k, &control);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
                // A pixel with the transparent index leaves what earlier frames put on the screen.
                // Where a frame has no transparent colour the value is NO_TRANSPARENT_COLOR, which
                // is negative and matches no index.
                if (index != control.TransparentColor) {
                    // A frame may cover just a part of the screen, so its pixels are moved by the
                    // frame's own Left and Top, while the row length is the screen's and not the
                    // frame's.
                    screen[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                        colour(index);
                }
            }
        }
        // The screen is copied before the disposal below, since disposal takes effect after the
        // frame has been on show for its delay. Clearing first would lose the frame from its own
        // record.
        shown.push_back(screen);
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            const bool transparent = control.TransparentColor != NO_TRANSPARENT_COLOR;
            // Clears the frame's own rectangle and nothing else; the rest of the screen carries
            // over to the next frame.
            for (int y = 0; y < d.Height; ++y) {
                for (int x = 0; x < d.Width; ++x) {
                    screen[static_cast<std::size_t>(d.Top + y) * gif->SWidth + d.Left + x] =
                        transparent ? 0 : colour(gif->SBackGroundColor);
                }
            }
        }
    }
    return shown;
}

// The file's bytes and how far giflib has read them, kept together with the open reader because
// the read callback gets at both through one pointer.
struct Decoded {
    // The empty deleter is not called while the pointer is null; Decode sets the two together once
    // the file has been read.
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif{nullptr, nullptr};
    std::string bytes;
    std::size_t read = 0;
};

// The file decoded whole by giflib's reader.
std::unique_ptr<Decoded> Decode(std::string bytes) {
    // Lives on the heap because giflib keeps its address as UserData. Handing the unique_ptr to
    // the caller then moves the owner and not the object.
    auto d = std::make_unique<Decoded>();
    d->bytes = std::move(bytes);
    int error = 0;
    GifFileType* gif = DGifOpen(
        d.get(),
        [](GifFileType* g, GifByteType* to, int n) {
            auto* self = static_cast<Decoded*>(g->UserData);
            // Near the end of the bytes the callback gives fewer than were asked for. giflib takes
            // the short count as a failed read, so a truncated file makes decoding fail instead of
            // reading past the string.
            const std::size_t take = std::min<std::size_t>(n, self->bytes.size() - self->read);
            std::copy_n(self->bytes.data() + self->read, take, to);
            self->read += take;
            return static_cast<int>(take);
        },
        &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        return nullptr;
    }
    d->gif = {gif, [](GifFileType* g) { DGifCloseFile(g, nullptr); }};
    return d;
}

// The picture as a decoder should show it: background (or transparent, 0) replaced, opaque.
std::vector<std::uint32_t> AsShown(const PixelBuffer& p, std::optional<std::uint32_t> bg) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t c : p.Pixels()) {
        // The 0 for a transparent background matches the 0 that Shown starts from and clears to,
        // so the two lists can be compared directly.
        out.push_back(c == kBg ? (bg ? Argb(*bg) : 0u) : Argb(c));
    }
    return out;
}

// Tiny pictures: a dot that moves and one that goes, erased pixels included, where a
// transparent background cannot be drawn over what was there.
TEST(Animation, EachFrameShowsItsPictureExactly) {
    const std::vector<PixelBuffer> pictures = {
        Picture({"......", "......", "......", "......"}),
        Picture({"......", ".#....", "......", "......"}),
        Picture({"......", ".#..r.", "......", "......"}),
        Picture({"......", "....r.", "..#...", "......"}),
        Picture({"......", "......", "......", "......"}),
    };
    // Each rectangle must hold every pixel that differs from the picture before. For the fourth
    // picture the dot at (1,1) goes and one at (2,2) comes, so it is {1,1,3,3}. The first entry
    // stands for the whole opening picture and is not passed on, as the loop starts at 1.
    const std::vector<PixelRect> changed = {
        {0, 0, 6, 4}, {1, 1, 2, 2}, {4, 1, 5, 2}, {1, 1, 3, 3}, {2, 1, 5, 3}};
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        Animation animation(pictures[0], kBg);
        for (std::size_t k = 1; k < pictures.size(); ++k) {
            animation.Add(pictures[k], changed[k]);
        }
        FramingOptions options;
        if (transparent) {
            options.background = BackgroundChoice{BackgroundChoice::Kind::None};
        }
        // The delay is handed over in the GIF's own unit, hundredths of a second, and is read back
        // unchanged from each frame below.
        const std::unique_ptr<Decoded> d = Decode(animation.EncodeGif(options, 7));
        ASSERT_NE(d, nullptr);
        GifFileType* gif = d->gif.get();
        EXPECT_EQ(gif->SWidth, 6);
        EXPECT_EQ(gif->SHeight, 4);
        // The opening picture given to the constructor is a frame of its own, so five pictures
        // make five frames.
        ASSERT_EQ(gif->ImageCount, 5);
        const auto shown = Shown(gif);
        for (int k = 0; k < gif->ImageCount; ++k) {
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, k, &control);
            EXPECT_EQ(control.DelayTime, 7);
            EXPECT_EQ(shown[static_cast<std::size_t>(k)],
                      AsShown(pictures[static_cast<std::size_t>(k)],
                              transparent ? std::nullopt : std::optional<std::uint32_t>(kBg)))
                << "frame " << k;
        }
        // Checked for the opaque file alone. With transparency, erasing a pixel takes more than
        // drawing over it, so the frame sizes are left open there and just the pictures shown are
        // compared.
        if (!transparent) {
            const GifImageDesc& second = gif->SavedImages[1].ImageDesc;
            EXPECT_EQ(second.Width * second.Height, 1) << "only the changed rectangle";
        }
        // Loops for ever: the NETSCAPE2.0 block before the first frame, then the count 0.
        const ExtensionBlock* loop = gif->SavedImages[0].ExtensionBlocks;
        ASSERT_GE(gif->SavedImages[0].ExtensionBlockCount, 2);
        EXPECT_EQ(loop[0].Function, APPLICATION_EXT_FUNC_CODE);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(loop[0].Bytes), 11), "NETSCAPE2.0");
        // The block holds the number 1 and then the repeat count as two bytes, low byte first.
        EXPECT_EQ(std::vector<int>(loop[1].Bytes, loop[1].Bytes + loop[1].ByteCount),
                  (std::vector<int>{1, 0, 0}));
    }
}

// Cropped to what any frame draws; a change outside it is a frame of one pixel that keeps the
// picture as it was, for its delay all the same.
TEST(Animation, CropHoldsEveryFrameAndAChangeOutsideItIsStillAFrame) {
    Animation animation(Picture({"......", "......", "......"}), kBg);
    animation.Add(Picture({"......", "..#...", "......"}), {2, 1, 3, 2});
    animation.Add(Picture({"......", "...#..", "......"}), {2, 1, 4, 2});
    animation.Add(Picture({"......", "...#..", "......"}), {0, 0, 1, 1});  // set to the same
    // The frames draw at (2,1) and (3,1), so together they span 2 x 1 canvas pixels. The margin of
    // 1 makes that 4 x 3, and scale 2 makes it 8 x 6.
    const FramingOptions crop{1, BackgroundChoice{BackgroundChoice::Kind::Colour, kWhite}, 2};
    const std::unique_ptr<Decoded> d = Decode(animation.EncodeGif(crop, 50));
    ASSERT_NE(d, nullptr);
    GifFileType* gif = d->gif.get();
    EXPECT_EQ(gif->SWidth, (2 + 2) * 2);
    EXPECT_EQ(gif->SHeight, (1 + 2) * 2);
    ASSERT_EQ(gif->ImageCount, 4);
    const GifImageDesc& last = gif->SavedImages[3].ImageDesc;
    // The last change, at (0,0), lies outside the cropped region, which begins at (1,0). The frame
    // still has to exist to take up its delay, so it shrinks to one canvas pixel, 2 x 2 when
    // scaled.
    EXPECT_EQ(last.Width * last.Height, 4) << "one canvas pixel, scaled";
    const auto shown = Shown(gif);
    EXPECT_EQ(shown[3], shown[2]);
    const std::uint32_t W = 0xFFFFFFFF, K = 0xFF000000;
    // The ink at canvas (2,1) is one column and one row inside the region that begins at (1,0), so
    // scaled by 2 it fills columns 2 and 3 of rows 2 and 3.
    EXPECT_EQ(shown[1], (std::vector<std::uint32_t>{W, W, W, W, W, W, W, W,  //
                                                    W, W, W, W, W, W, W, W,  //
                                                    W, W, K, K, W, W, W, W,  //
                                                    W, W, K, K, W, W, W, W,  //
                                                    W, W, W, W, W, W, W, W,  //
                                                    W, W, W, W, W, W, W, W}));

    Animation empty(Picture({"...", "..."}), kBg);
    empty.Add(Picture({"...", "..."}), {0, 0, 3, 2});
    // No frame draws anything, so there is nothing to crop to. The same animation encodes without
    // a crop, as the next line checks.
    EXPECT_THROW(empty.EncodeGif({0, std::nullopt, std::nullopt}, 10), EmptyPicture);
    EXPECT_NO_THROW(empty.EncodeGif({}, 10));
}

TEST(Animation, MoreColoursThanAGifHoldsAreRefused) {
    PixelBuffer many;
    // One pixel for each colour, 257 of them, one more than a GIF colour table holds.
    many.Resize(257, 1);
    std::ranges::fill(many.Pixels(), kBg);
    Animation animation(many, kBg);
    for (int x = 0; x < 257; ++x) {
        many.At(x, 0) = RgbToPixel(static_cast<TColor>(x));
    }
    animation.Add(many, many.Bounds());
    // Adding the picture must not fail, as that call stands outside the check; the colours are
    // refused when the file is encoded.
    EXPECT_THROW(animation.EncodeGif({}, 10), TooManyColours);
}

struct Result {
    // Stays -1 when the tool did not exit by itself, for instance when a signal ended it, so a
    // crash cannot pass for one of the tool's exit codes.
    int status = -1;
    std::string out;
    std::string err;
};

// The tool run through the shell, its output and errors caught.
Result Replay(const std::string& args) {
    // The process id keeps test processes running side by side apart. Calls within one process
    // share the two names, so they must follow one another, and the files are removed before
    // returning.
    const std::string base =
        (fs::temp_directory_path() / ("replay-outputs-" + std::to_string(getpid()))).string();
    // With exec the tool replaces the shell, so the status is the tool's own and a death by signal
    // is seen as such. The arguments go to the shell as they are: callers must quote paths and
    // anything the shell would read for itself, such as a '#' that begins a word.
    const int raw = std::system(("exec " + ShellQuoted(TETRA_REPLAY) + " " + args + " >" +
                                 ShellQuoted(base + ".out") + " 2>" + ShellQuoted(base + ".err"))
                                    .c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(base + ".out"),
             ReadWholeFile(base + ".err")};
    fs::remove(base + ".out");
    fs::remove(base + ".err");
    return r;
}

// The PNG after the keys as libpng reads it, against the client area pressed here, cropped,
// scaled and on its background as the options say, worked out pixel by pixel.
TEST_F(TempDir, PngsAreTheClientAreaFramed) {
    // These presses must stay the same as the "f1*3 f2" given to the tool below, or the two
    // drawings differ.
    const std::vector<WORD> keys = {VK_F1, VK_F1, VK_F1, VK_F2};
    for (const WORD key : keys) {
        Press(key);
    }
    const PixelBuffer& client = Form1->Canvas->Pixels();
    const std::uint32_t bg = ColorToPixel(Form1->Color);
    // The bounds start inside out, left and top at the far edges and right and bottom at 0, so the
    // first drawn pixel sets all four. Right and bottom are one past the last drawn pixel.
    int left = client.width, top = client.height, right = 0, bottom = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = 0; x < client.width; ++x) {
            if (client.At(x, y) != bg) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
        }
    }
    struct Case {
        std::string options;
        int margin;  // -1: not cropped
        int scale;
        std::optional<std::uint32_t> background;  // nothing: transparent
    };
    const Case cases[] = {
        {"--crop", 8, 1, bg},
        {"--crop=0 --scale 3 --background none", 0, 3, std::nullopt},
        {"--scale 2 --background white", -1, 2, kWhite},
        {"--crop=30 --background '#1A2b3C'", 30, 1, RgbToPixel(RGB(0x1A, 0x2B, 0x3C))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const Result r =
            Replay("--png " + ShellQuoted(Path("a.png")) + " " + c.options + " f1*3 f2");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::optional<PixelBuffer> png = ReadPngWithAlpha(ReadWholeFile(Path("a.png")));
        ASSERT_TRUE(png.has_value());
        // The canvas position of the PNG's top-left pixel. It goes negative when the margin
        // reaches past the canvas.
        const int x0 = c.margin < 0 ? 0 : left - c.margin;
        const int y0 = c.margin < 0 ? 0 : top - c.margin;
        const int w = c.margin < 0 ? client.width : right - left + 2 * c.margin;
        const int h = c.margin < 0 ? client.height : bottom - top + 2 * c.margin;
        ASSERT_EQ(png->width, w * c.scale);
        ASSERT_EQ(png->height, h * c.scale);
        int wrong = 0;
        for (int y = 0; y < png->height; ++y) {
            for (int x = 0; x < png->width; ++x) {
                // Dividing by the scale leads a whole block of PNG pixels back to one canvas
                // pixel: at scale 3, x 0 to 2 all give x0 and x 3 gives x0 + 1.
                const int cx = x0 + x / c.scale, cy = y0 + y / c.scale;
                const bool inside = cx >= 0 && cy >= 0 && cx < client.width && cy < client.height;
                const std::uint32_t p = inside ? client.At(cx, cy) : bg;
                const std::uint32_t expected = p != bg        ? Argb(p)
                                               : c.background ? Argb(*c.background)
                                                              : 0u;
                const std::uint32_t got = png->At(x, y);
                // Argb sets the alpha to 0xFF, so an expected value of 0 can only mean
                // transparent, and then the alpha alone is checked. Counting the mismatches gives
                // one failure for a picture instead of one for each pixel.
                wrong += (expected == 0 ? got >> 24 != 0 : got != expected) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels unlike the client area";
    }
    // The four runs wrote over the same file, and no temporary file is left beside it.
    EXPECT_EQ(Files(), std::vector<std::string>{"a.png"});
}

// The SVG shows the PNG's region: its view box, the same outer size, the strokes where they
// were; no background rectangle when it is transparent.
TEST_F(TempDir, SvgViewBoxIsThePngsRegion) {
    // Drawn without framing options, as the reference for the strokes at the end of the test.
    const Result whole = Replay("--svg " + ShellQuoted(Path("whole.svg")) + " f2 f1");
    const Result cut =
        Replay("--svg " + ShellQuoted(Path("cut.svg")) + " --png " + ShellQuoted(Path("cut.png")) +
               " --crop=4 --scale 5 --background none f2 f1");
    ASSERT_EQ(whole.status, 0) << whole.err;
    ASSERT_EQ(cut.status, 0) << cut.err;
    const std::string svg = ReadWholeFile(Path("cut.svg"));
    const std::optional<PixelBuffer> png = ReadPngWithAlpha(ReadWholeFile(Path("cut.png")));
    ASSERT_TRUE(png.has_value());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        svg, m,
        std::regex(R"re(width="(\d+)" height="(\d+)" viewBox="(-?\d+) (-?\d+) (\d+) (\d+)")re")));
    EXPECT_EQ(std::stoi(m[1]), png->width);
    EXPECT_EQ(std::stoi(m[2]), png->height);
    // The view box counts canvas pixels and the outer size counts picture pixels, so the two
    // differ by the scale of 5.
    EXPECT_EQ(std::stoi(m[5]) * 5, png->width);
    EXPECT_EQ(std::stoi(m[6]) * 5, png->height);
    // The drawing after f2 f1 spans x 101-399 and y 1-371 (the y axis from 200 up to 1).
    EXPECT_EQ(std::stoi(m[3]), 101 - 4);
    // This is -3: the margin goes past the canvas's top edge, which is why the pattern above
    // allows a minus sign.
    EXPECT_EQ(std::stoi(m[4]), 1 - 4);
    EXPECT_EQ(svg.find("<rect"), std::string::npos);
    // Takes the drawing group alone, leaving out the header, where the two files do differ. The
    // groups must be equal because framing moves the view box and leaves the strokes in canvas
    // coordinates.
    const auto lines = [](const std::string& s) {
        return s.substr(s.find("<g "), s.find("</g>") - s.find("<g "));
    };
    EXPECT_EQ(lines(svg), lines(ReadWholeFile(Path("whole.svg"))));
}

TEST_F(TempDir, OptionUsageErrors) {
    // A quoted path inside the test's own directory, for the cases where two outputs name one
    // file. One of them spells it with "./" and must still be recognised as the same file.
    const std::string a = ShellQuoted(Path("a"));
    struct Case {
        std::string args;
        std::string message;  // after "tetra-replay: "
    };
    // When two outputs clash, the message names them in a fixed order and not as typed: "--gif -
    // --png -" is reported as --png and --gif. Standard output is claimed by "-", by /dev/stdout
    // and by --json alike. The escape byte in a colour name must come back as the text \x1b and
    // not raw.
    const Case cases[] = {
        {"--crop --crop --png x f1", "--crop is given twice"},
        {"--crop=3 --crop=4 --png x f1", "--crop is given twice"},
        {"--crop= --png x f1", "bad margin in '--crop=': give --crop=MARGIN"},
        {"--crop=101 --png x f1", "bad margin in '--crop=101'"},
        {"--crop=-1 --png x f1", "bad margin in '--crop=-1'"},
        {"--background --png x f1",
         "--background needs a colour: #rrggbb, white, button-face or "
         "none, not the option '--png'"},
        {"--background red --png x f1", "unknown colour 'red' for --background"},
        {"--background " + ShellQuoted("\x1b[31m") + " --png x f1", "unknown colour '\\x1b[31m'"},
        {"--background '#12345' --png x f1", "unknown colour '#12345'"},
        {"--background '#12345g' --png x f1", "unknown colour '#12345g'"},
        {"--background none --background white --png x f1", "--background is given twice"},
        {"--scale 0 --png x f1", "bad scale '0': give --scale a whole number from 1 to 16"},
        {"--scale 17 --png x f1", "bad scale '17'"},
        {"--scale 2.5 --png x f1", "bad scale '2.5'"},
        {"--scale 2 --scale 2 --png x f1", "--scale is given twice"},
        {"--scale", "--scale needs a whole number from 1 to 16"},
        {"--delay 100 --png x f1", "--delay is the time between the GIF's frames: give --gif FILE"},
        {"--delay 15 --gif x f1",
         "bad delay '15': give --delay milliseconds from 20 to 655350 in "
         "steps of 10"},
        {"--delay 10 --gif x f1", "bad delay '10'"},
        {"--delay 655360 --gif x f1", "bad delay '655360'"},
        {"--delay 50 --delay 50 --gif x f1", "--delay is given twice"},
        {"--crop f1", "--crop shapes the pictures: give --png, --svg or --gif too"},
        {"--background white --csv x f1", "--background shapes the pictures"},
        {"--gif a --gif b f1", "--gif is given twice"},
        {"--csv --json f1", "--csv needs a file name, not the option '--json'"},
        {"--markdown a --markdown b f1", "--markdown is given twice"},
        {"--latex", "--latex needs a file name"},
        {"--gif - --png - f1", "--png and --gif both go to standard output"},
        {"--csv - --json f1", "--json and --csv both go to standard output"},
        {"--csv - --latex /dev/stdout f1", "--csv and --latex both go to standard output"},
        {"--gif " + a + " --csv " + a + " f1", "--gif and --csv name the same file"},
        {"--svg " + a + " --latex " + a + " f1", "--svg and --latex name the same file"},
        {"--markdown " + a + " --png " + ShellQuoted(Path("./a")) + " f1",
         "--png and --markdown name the same file"},
    };
    for (const Case& c : cases) {
        const Result r = Replay(c.args);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test. A case may therefore give just the beginning of the message, as the later ones for
        // the same option do.
        EXPECT_EQ(r.err.rfind("tetra-replay: " + c.message, 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{}) << "nothing written";
}

// Given as -, the GIF and each table take the text table's place on standard output, with the
// bytes the file gets.
TEST_F(TempDir, DashIsStandardOutputForTheNewOutputs) {
    for (const std::string option : {"--gif", "--csv", "--markdown", "--latex"}) {
        // With a file name the output goes to the file and the text table still goes to standard
        // output, which the last check in the loop relies on.
        const Result file = Replay(option + " " + ShellQuoted(Path("a")) + " f2 f1");
        const Result out = Replay(option + " - f2 f1");
        ASSERT_EQ(file.status, 0) << file.err;
        ASSERT_EQ(out.status, 0) << out.err;
        EXPECT_FALSE(out.out.empty()) << option;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the GIF's binary bytes.
        EXPECT_TRUE(out.out == ReadWholeFile(Path("a"))) << option << ": not the file's bytes";
        EXPECT_NE(file.out.find("step 2: F1 (code 112)"), std::string::npos) << "the table";
    }
    // The signature must be the very first bytes, so nothing of the text table comes before the
    // GIF.
    EXPECT_EQ(Replay("--gif - f1").out.rfind("GIF89a", 0), 0u);
}

// Spellings of one framing, each giving the same picture; options themselves are lower case.
TEST_F(TempDir, OptionForms) {
    // A PNG that cannot be read gives a word that equals no size, so the comparison fails with a
    // readable text.
    const auto size = [](const std::string& png) {
        const std::optional<PixelBuffer> p = ReadPngWithAlpha(png);
        return p ? std::to_string(p->width) + "x" + std::to_string(p->height) : "unreadable";
    };
    EXPECT_EQ(Replay("--png " + ShellQuoted(Path("a.png")) + " --crop=0 f2 f1").status, 0);
    const std::string cropped = size(ReadWholeFile(Path("a.png")));
    // The drawing spans x 101 to 399 and y 1 to 371, both ends included: 299 x 371 with no margin.
    EXPECT_EQ(cropped, "299x371");
    const std::uint32_t face = Argb(ColorToPixel(Form1->Color));
    // The values are read more freely than the option names: colour names and hex digits in either
    // case, and a margin with a leading zero. All four must give the size of the plain --crop=0
    // picture.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"--crop=00", face},
        {"--background WHITE --crop=0", 0xFFFFFFFF},
        {"--background '#FfFfFf' --crop=0", 0xFFFFFFFF},
        {"--background button-face --crop=0 --scale 1", face},
    };
    for (const auto& [options, corner] : cases) {
        const Result r = Replay("--png " + ShellQuoted(Path("b.png")) + " " + options + " f2 f1");
        EXPECT_EQ(r.status, 0) << options << ": " << r.err;
        const std::string png = ReadWholeFile(Path("b.png"));
        EXPECT_EQ(size(png), cropped) << options;
        // No stroke reaches the top-left corner of the cropped picture, so the pixel there shows
        // the background that was chosen.
        EXPECT_EQ(ReadPngWithAlpha(png)->At(0, 0), corner) << options;
    }
    EXPECT_EQ(Replay("--png " + ShellQuoted(Path("b.png")) + " --CROP=0 f1").status, 2)
        << "options are spelled in lower case, as --png is";
}

}  // namespace
