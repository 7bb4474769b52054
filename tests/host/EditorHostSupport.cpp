// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorHostSupport.h"

#include "editor/EditorLayout.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace kq3test
{

// Plays the host's audio thread: until running goes false it feeds the module blocks of 128
// samples, four input channels in and two output channels out, while another thread works the
// editor. The flag is read once per round, so after it is cleared the block in progress and its
// pause still finish.
void AudioThread::run()
{
    std::vector<std::vector<float>> inputs (4, std::vector<float> (128));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (128));

    for (int i = 0; running; ++i)
    {
        // A ramp of 64 samples, two periods per block, moved on by one sample with each block. It
        // goes from -amplitude at step 0 through 0 at step 32 to 0.96875 * amplitude at step 63.
        for (auto& channel : inputs)
            for (size_t s = 0; s < channel.size(); ++s)
                channel[s] = amplitude * (2.0f * (float) ((s + (size_t) i) % 64) / 64.0f - 1.0f);

        host.processFloat (inputs, outputs);
        // Counted after processFloat has returned, so a higher count means a whole block got
        // through.
        ++blocks;
        // Shorter than the 2.9 ms that 128 samples last at 44100 Hz, yet it leaves the processor
        // to the other threads between blocks.
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
}

// googletest finds this by argument-dependent lookup and prints the case with it in failure
// messages, so it has to stay in the namespace of SizeCase.
void PrintTo (const SizeCase& c, std::ostream* out)
{
    *out << c.size.text << (c.hostSizesWindow ? ", host sizes its window" : ", host cannot size its window");
}

// googletest takes only letters, digits and underscores in a parameter's name and wants each name
// once. The size's text must therefore keep to those characters, and the suffix tells the two runs
// of one size apart.
std::string nameOf (const ::testing::TestParamInfo<SizeCase>& info)
{
    return std::string (info.param.size.text)
        + (info.param.hostSizesWindow ? "_HostSizesWindow" : "_HostCannotSizeWindow");
}

std::vector<SizeCase> everySizeBothWays()
{
    std::vector<SizeCase> cases;

    for (const auto hostSizesWindow : { true, false })
        for (const auto& size : guiSizes)
            cases.push_back ({ size, hostSizesWindow });

    return cases;
}

// Picks entries 0 and 5 by position, so guiSizes needs at least six entries, and reordering it
// changes which sizes are tested.
std::vector<SizeCase> smallestAndLargestBothWays()
{
    return { { guiSizes[0], true }, { guiSizes[5], true }, { guiSizes[0], false }, { guiSizes[5], false } };
}

// Replaces the whole settings file, so anything a test had stored there before is gone. The size
// goes between the quotes as it is, without escaping.
void writeGuiSize (const std::filesystem::path& applicationData, const std::string& size)
{
    const auto folder = applicationData / "VantrelAudio";
    std::filesystem::create_directories (folder);
    // Binary, because a Windows text stream would turn the \r\n written below into \r\r\n.
    std::ofstream out (folder / "settings.json", std::ios::binary);
    out << "{\r\n  \"knob_mode\": \"linear\",\r\n  \"knob_sensitivity\": \"normal\",\r\n  \"gui_size\": \"" << size
        << "\"\r\n}";
}

// A plain text search instead of a JSON parser: it finds the key, the colon after it, and then the
// text between the next two quotes. A file that is absent, or has no such key, gives an empty
// string.
std::string guiSizeInSettingsFile (const std::filesystem::path& applicationData)
{
    std::ifstream in (applicationData / "VantrelAudio" / "settings.json", std::ios::binary);
    const std::string text ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const auto key = text.find ("\"gui_size\"");
    // A search that fails gives npos, and a search starting at npos fails too, so one missing
    // piece carries through to close and the last line needs a single test.
    const auto open = key == std::string::npos ? key : text.find ('"', text.find (':', key));
    const auto close = open == std::string::npos ? open : text.find ('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr (open + 1, close - open - 1);
}

// The thread starts inside this initialiser and uses lock, done and finished at once, so the class
// has to construct those before watcher. The limit and the text are captured by value because the
// constructor's parameters are gone long before the wait ends.
HangWatch::HangWatch (std::chrono::seconds limit, std::string what)
    : watcher ([this, limit, what] {
          std::unique_lock<std::mutex> held (lock);

          // The predicate covers a watch that is destroyed before this thread begins to wait:
          // finished is then already true and the missed notification does not matter. It also
          // ignores spurious wake-ups.
          if (! done.wait_for (held, limit, [this] { return finished; }))
          {
              std::fprintf (stderr,
                            "%s did not return within %d s: the module hangs\n",
                            what.c_str(),
                            (int) limit.count());
              std::fflush (stderr);
              // The hanging thread cannot be unwound, so the process ends without destructors or
              // exit handlers. That is why stderr is flushed by hand first; status 1 makes the
              // test program count as failed.
              std::_Exit (1);
          }
      })
{}

HangWatch::~HangWatch()
{
    {
        // Set under the lock, so the change cannot fall between the watcher's look at finished and
        // its going to sleep, where the notification would be lost. The braces release the lock
        // before join, since the watcher needs it to wake up; holding it here would deadlock.
        std::lock_guard<std::mutex> held (lock);
        finished = true;
    }

    done.notify_all();
    watcher.join();
}

// Gives the open editor its idle calls about every 10 ms until the condition holds, and tells
// whether it did. The condition is tested before the deadline, so one that holds already costs no
// idle call, and one that comes true in the last round still counts.
bool idleEditorUntil (VstTestHost& host, const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    // The loop ends by itself at the limit, so the watch is there for a call that never returns.
    // The cast drops fractions of a second, which the 30 s on top more than cover: 1500 ms becomes
    // 1 + 30 = 31 s.
    const HangWatch watch (std::chrono::duration_cast<std::chrono::seconds> (limit) + std::chrono::seconds (30),
                           "effEditIdle");
    const auto end = std::chrono::steady_clock::now() + limit;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        host.dispatch (op::editIdle);
        VstTestHost::idle (std::chrono::milliseconds (10));
    }

    return true;
}

void idleEditor (VstTestHost& host, std::chrono::milliseconds duration)
{
    // A condition that never holds makes the loop use up the whole duration, so the false it
    // returns means nothing here.
    idleEditorUntil (
        host,
        [] { return false; },
        duration);
}

// Both kinds of host expect the full size from the file: the frame is made from the reported size,
// so opening does not depend on the host being able to resize its window afterwards.
void expectOpensAtTheSizeInTheSettingsFile (VstTestHost& host, const SizeCase& c,
                                            const std::filesystem::path& applicationData, const FrameMaker& makeFrame)
{
    // Written before the first size query, whose answer must already be the size in the file.
    writeGuiSize (applicationData, c.size.text);
    host.canSizeWindow = c.hostSizesWindow;
    const auto expected = std::make_pair (c.size.width, c.size.height);

    const auto reported = reportedEditorSize (host);
    EXPECT_EQ (reported, expected);

    const auto frame = makeFrame (reported.first, reported.second);
    host.onSizeWindow = [&frame] (int w, int h) { return frame->resize (w, h); };

    ASSERT_EQ (host.dispatch (op::editOpen, 0, 0, frame->handle()), 1);
    // The result is left unused; the expectations below fail on a timeout and show the sizes that
    // were reached.
    idleEditorUntil (host, [&] { return frame->editorSize() == expected && frame->size() == expected; });

    EXPECT_EQ (frame->editorSize(), expected) << "the editor's window";
    EXPECT_EQ (frame->size(), expected) << "the host's window";
    EXPECT_EQ (reportedEditorSize (host), expected);

    host.dispatch (op::editClose);
    // The callback refers to the local frame, so it goes before the frame does, but after
    // editClose, during which a resize request would still find its window.
    host.onSizeWindow = nullptr;
}

// Opens an editor at the default size, changes the file underneath it and lets a second instance
// ask for its size. With a host that can size its window the open editor must follow; with one
// that cannot, both instances must stay at the default size until the editor is closed.
void expectFollowsASizeChosenWhileOpen (VstTestHost& host, const SizeCase& c,
                                        const std::filesystem::path& applicationData, const FrameMaker& makeFrame)
{
    host.canSizeWindow = c.hostSizesWindow;
    const auto frame = makeFrame (editorWidth, editorHeight);
    host.onSizeWindow = [&frame] (int w, int h) { return frame->resize (w, h); };

    // The test relies on starting from the default size, so the settings must not name another one
    // at this point.
    ASSERT_EQ (reportedEditorSize (host), std::make_pair (editorWidth, editorHeight));
    ASSERT_EQ (host.dispatch (op::editOpen, 0, 0, frame->handle()), 1);
    idleEditorUntil (host, [&] { return frame->editorSize() == std::make_pair (editorWidth, editorHeight); });

    writeGuiSize (applicationData, c.size.text);
    // Created after the file was written. Its size query is the step after which the first
    // instance's open editor is expected to change.
    VstTestHost second (VstTestHost::defaultModulePath());
    second.canSizeWindow = c.hostSizesWindow;
    second.start (44100.0, 128);
    const auto secondSize = reportedEditorSize (second);

    const auto expected =
        c.hostSizesWindow ? std::make_pair (c.size.width, c.size.height) : std::make_pair (editorWidth, editorHeight);

    // A change that should come can be waited for and ends the wait early. That nothing changes
    // shows only by idling through the whole window.
    if (c.hostSizesWindow)
        idleEditorUntil (host, [&] { return frame->editorSize() == expected && frame->size() == expected; });
    else
        idleEditor (host, lateChangeWindow);

    EXPECT_EQ (frame->editorSize(), expected) << "the open editor's window";
    EXPECT_EQ (frame->size(), expected) << "the host's window";
    EXPECT_EQ (secondSize, expected) << "the second editor opens at the scale in force";
    EXPECT_EQ (reportedEditorSize (host), expected);

    host.dispatch (op::editClose);
    // The second instance was only asked for its size, never opened, but gets its editClose too,
    // before the query below that expects the file's size again.
    second.dispatch (op::editClose);
    host.onSizeWindow = nullptr;

    // Opened again, it takes the size from the settings file.
    EXPECT_EQ (reportedEditorSize (host), std::make_pair (c.size.width, c.size.height));
    host.dispatch (op::editClose);
}

std::pair<int, int> reportedEditorSize (VstTestHost& host)
{
    ERect* rect = nullptr;

    // A refused query or a null rectangle becomes 0 x 0, which matches no real size, so the
    // caller's comparison fails instead of a null pointer being read.
    if (host.dispatch (op::editGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return { 0, 0 };

    return { rect->right - rect->left, rect->bottom - rect->top };
}

namespace
{
    // Appends one PNG chunk: length, type, data and checksum, the numbers with their highest byte
    // first, so a length of 13 is written as 00 00 00 0d. The type must have four characters, as
    // exactly four are read.
    void appendChunk (std::string& png, const char* type, const std::string& data)
    {
        const auto length = (uint32_t) data.size();

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((length >> shift) & 0xff);

        // The checksum covers type and data but not the length, hence the joined copy. With empty
        // data, as for IEND, it covers the type alone.
        const std::string typed = std::string (type, 4) + data;
        png += typed;
        const auto crc = (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (typed.data()), (uInt) typed.size());

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((crc >> shift) & 0xff);
    }
}

// Builds the file in memory and writes it in one go. The top byte of each pixel is dropped, so an
// alpha value there does not reach the file. A row takes 1 + 3 * width bytes before compression.
bool writePng (const Picture& picture, const std::filesystem::path& path)
{
    std::string raw;

    for (int y = 0; y < picture.height; ++y)
    {
        raw += '\0'; // no filter

        for (int x = 0; x < picture.width; ++x)
            for (int shift : { 16, 8, 0 })
                raw += (char) ((picture.pixel (x, y) >> shift) & 0xff);
    }

    // compressBound gives the worst case, so compress2 has room for data that does not shrink.
    // packedSize goes in as the room available and comes out as the bytes used, to which the
    // buffer is then cut.
    std::string packed (compressBound ((uLong) raw.size()), '\0');
    auto packedSize = (uLongf) packed.size();

    if (compress2 (reinterpret_cast<Bytef*> (packed.data()),
                   &packedSize,
                   reinterpret_cast<const Bytef*> (raw.data()),
                   (uLong) raw.size(),
                   Z_BEST_COMPRESSION)
        != Z_OK)
        return false;

    packed.resize (packedSize);
    std::string header;

    for (const auto value : { (uint32_t) picture.width, (uint32_t) picture.height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header += (char) ((value >> shift) & 0xff);

    // The explicit length keeps the zero bytes; built from the bare literal, the string would end
    // after the second byte.
    header += std::string ("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace

    std::string png ("\x89PNG\r\n\x1a\n", 8);
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", packed);
    appendChunk (png, "IEND", {});

    std::filesystem::create_directories (path.parent_path());
    std::ofstream out (path, std::ios::binary);
    out << png;
    return out.good();
}

namespace
{
    // Each byte goes through uint8_t first: where char is signed, a byte from 0x80 up would
    // otherwise extend its sign over the higher bits. For example 00 00 02 58 gives 600.
    uint32_t bigEndian (const std::string& data, size_t at)
    {
        return ((uint32_t) (uint8_t) data[at] << 24) | ((uint32_t) (uint8_t) data[at + 1] << 16)
            | ((uint32_t) (uint8_t) data[at + 2] << 8) | (uint32_t) (uint8_t) data[at + 3];
    }

    // PNG's Paeth predictor: of left (a), above (b) and above left (c), the one nearest to a + b -
    // c. Ties go to a, then b, and that order must stay or rows decode wrongly. For a = 100, b =
    // 50, c = 60 the estimate is 90, the distances are 10, 40 and 30, and the result is 100.
    int paeth (int a, int b, int c)
    {
        const auto p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }

    // The artwork as it is stored: 8-bit RGBA PNGs without interlacing. Pixels 0xAARRGGBB.
    Picture readArtwork (const std::string& name)
    {
        std::ifstream in (std::filesystem::path (KQ3_ARTWORK_DIR) / name, std::ios::binary);
        const std::string file ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        Picture picture;
        std::string packed;

        // Starts after the 8-byte signature. A chunk takes 12 bytes besides its data: 4 of length,
        // 4 of type and 4 of checksum.
        for (size_t at = 8; at + 8 <= file.size();)
        {
            const auto length = bigEndian (file, at);
            const auto type = file.substr (at + 4, 4);

            if (type == "IHDR")
            {
                picture.width = (int) bigEndian (file, at + 8);
                picture.height = (int) bigEndian (file, at + 12);
            }
            else if (type == "IDAT")
            {
                // The image data may be split over several chunks that form one zlib stream, so
                // they are joined before unpacking.
                packed += file.substr (at + 8, length);
            }

            at += 12 + length;
        }

        const auto stride = (size_t) picture.width * 4;
        // Each stored row has a filter byte ahead of its pixels: at a width of 10 the stride is 40
        // and a row takes 41 bytes.
        std::string raw ((stride + 1) * (size_t) picture.height, '\0');
        auto rawSize = (uLongf) raw.size();

        // A file that could not be opened ends up here as well: no chunk was read, so the width is
        // still 0.
        if (uncompress (reinterpret_cast<Bytef*> (raw.data()),
                        &rawSize,
                        reinterpret_cast<const Bytef*> (packed.data()),
                        (uLong) packed.size())
                != Z_OK
            || picture.width == 0)
        {
            ADD_FAILURE() << "cannot read " << name;
            return {};
        }

        std::vector<uint8_t> bytes (stride * (size_t) picture.height);

        // Undoes the row filters. Each prediction uses bytes already restored to the left and
        // above, so the rows must go from top to bottom and the bytes from left to right.
        // Neighbours outside the picture count as 0.
        for (size_t y = 0; y < (size_t) picture.height; ++y)
        {
            const auto filter = (uint8_t) raw[y * (stride + 1)];

            for (size_t i = 0; i < stride; ++i)
            {
                const int x = (uint8_t) raw[y * (stride + 1) + 1 + i];
                // Four bytes back is the same channel of the pixel to the left.
                const int a = i >= 4 ? bytes[y * stride + i - 4] : 0;
                const int b = y > 0 ? bytes[(y - 1) * stride + i] : 0;
                const int c = i >= 4 && y > 0 ? bytes[(y - 1) * stride + i - 4] : 0;
                const int predicted = filter == 1 ? a
                    : filter == 2                 ? b
                    : filter == 3                 ? (a + b) / 2
                    : filter == 4                 ? paeth (a, b, c)
                                                  : 0;
                // The sum wraps at 256 as the format requires: 250 plus a prediction of 10 gives
                // 4.
                bytes[y * stride + i] = (uint8_t) (x + predicted);
            }
        }

        picture.pixels.resize ((size_t) picture.width * (size_t) picture.height);

        // Reorders the bytes from R, G, B, A: 10 20 30 ff becomes 0xff102030.
        for (size_t p = 0; p < picture.pixels.size(); ++p)
            picture.pixels[p] = ((uint32_t) bytes[p * 4 + 3] << 24) | ((uint32_t) bytes[p * 4] << 16)
                | ((uint32_t) bytes[p * 4 + 1] << 8) | bytes[p * 4 + 2];

        return picture;
    }

    struct Area
    {
        int x, y, width, height;
    };

    // One destination pixel from the mean of the source pixels it covers, alpha-weighted: the
    // strips are drawn at half their pixel size (or close to it).
    std::array<double, 4> averaged (const Picture& source, Area cell, Area target, int dx, int dy)
    {
        // Multiplying before dividing spreads an uneven ratio over the pixels: for a cell 50 wide
        // and a target of 30, pixel 1 covers columns 1 and 2, pixel 2 covers 3 and 4. The max
        // keeps at least one column when the target is larger than the cell, so count below is
        // never 0.
        const auto x0 = cell.x + dx * cell.width / target.width,
                   x1 = cell.x + std::max (dx * cell.width / target.width + 1, (dx + 1) * cell.width / target.width);
        const auto y0 = cell.y + dy * cell.height / target.height,
                   y1 =
                       cell.y + std::max (dy * cell.height / target.height + 1, (dy + 1) * cell.height / target.height);
        std::array<double, 4> sum {};

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const auto p = source.pixel (x, y);
                const auto alpha = (double) (p >> 24) / 255.0;
                // Element 0 collects alpha from 0 to 1, elements 1 to 3 collect red, green and
                // blue already multiplied by alpha, so transparent pixels add no colour.
                sum[0] += alpha;

                for (int c = 0; c < 3; ++c)
                    sum[(size_t) c + 1] += alpha * (double) ((p >> (16 - 8 * c)) & 0xff);
            }

        const auto count = (double) ((x1 - x0) * (y1 - y0));
        // Divided by the number of pixels and not by alpha, so the colours stay multiplied by it,
        // as expectedView needs. One opaque white pixel among four gives alpha 0.25 and 63.75 per
        // colour.
        return { sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count };
    }

    // How one control is drawn and where. The bounds are in editor pixels, the cell size in pixels
    // of the strip, and column and frame count whole cells.
    struct ControlView
    {
        const char* what;
        const char* strip;
        Area bounds;
        int cellWidth, cellHeight;
        int column, frame; // the cell for the state after opening
    };

    constexpr Area areaOf (VTA::EditorLayout::Box box) { return { box.x, box.y, box.width, box.height }; }

    // A control whose strip's cells are its bounds at the art density.
    constexpr ControlView drawnAt (const char* what, const char* strip, VTA::EditorLayout::Box box, int column,
                                   int frame)
    {
        constexpr int d = VTA::EditorLayout::artDensity;
        return { what, strip, areaOf (box), d * box.width, d * box.height, column, frame };
    }

    constexpr ControlView roundButton (const char* what, const char* strip, VTA::EditorLayout::Box box, int frame)
    {
        // The round buttons' cells have a size of their own in the layout, not a multiple of the
        // bounds; averaged scales whatever ratio results.
        constexpr int w = VTA::EditorLayout::buttonCellWidth, h = VTA::EditorLayout::buttonCellHeight;
        return { what, strip, areaOf (box), w, h, 0, frame };
    }

    // Bounds from the layout; frames from the defaults: Gain, Attack and Release 0.5 (frame 50),
    // Ratio 0 (frame 0), Output 0.611 (frame 61); Power on (top row); Limit and Link on and
    // Ext SC off, drawn inverted (bottom, bottom, top row); both meters at no reduction (first frame).
    namespace L = VTA::EditorLayout;
    // A new control needs just a row here: defaultControlFaults walks the array and works out the
    // number of frames from the strip's height.
    constexpr ControlView controlViews[] = {
        drawnAt ("Power", "PowerSwitch.png", L::powerSwitch.bounds, 0, 0),
        roundButton ("Limit", "ButtonLimit.png", L::limitButton.bounds, 1),
        roundButton ("Link", "ButtonLink.png", L::stereoLinkButton.bounds, 1),
        roundButton ("Ext SC", "ButtonSC.png", L::sidechainButton.bounds, 0),
        drawnAt ("Gain", "KnobGain.png", L::gainKnob, 0, 50),
        drawnAt ("Ratio", "KnobRatio.png", L::ratioKnob, 0, 0),
        drawnAt ("Attack", "KnobAttack.png", L::attackKnob, 0, 50),
        drawnAt ("Release", "KnobRelease.png", L::releaseKnob, 0, 50),
        drawnAt ("Output", "KnobOutput.png", L::outputKnob, 0, 61),
        drawnAt ("Gain Reduction", "GRMeter.png", L::gainReductionMeter.bounds, 0, 0),
        drawnAt ("Threshold", "ThreshMeter.png", L::thresholdMeter.bounds, 0, 0),
    };

    // The control's area as the artwork draws it in a given cell: the strip over the background.
    std::vector<uint32_t> expectedView (const ControlView& view, const Picture& background, const Picture& strip,
                                        int frame)
    {
        std::vector<uint32_t> pixels;
        const Area target { 0, 0, view.bounds.width, view.bounds.height };
        // With cells 120 pixels high, for example, frame 50 starts at row 6000 of the strip.
        const Area cell { view.column * view.cellWidth, frame * view.cellHeight, view.cellWidth, view.cellHeight };

        for (int y = 0; y < view.bounds.height; ++y)
            for (int x = 0; x < view.bounds.width; ++x)
            {
                // The background is read at twice the editor's coordinates, so its picture has to
                // be stored at double size.
                const auto under =
                    averaged (background,
                              { 2 * view.bounds.x, 2 * view.bounds.y, 2 * view.bounds.width, 2 * view.bounds.height },
                              target,
                              x,
                              y);
                const auto over = averaged (strip, cell, target, x, y);
                uint32_t value = 0;

                // The strip's colour already contains its alpha, so only the background is
                // weighted: alpha 0.25 with colour 63.75 over 100 gives 63.75 + 75 = 138.75,
                // rounded to 139. The clamp keeps each colour within its 8 bits, so it cannot
                // spill into the next one.
                for (size_t c = 1; c < 4; ++c)
                    value = (value << 8)
                        | (uint32_t) std::lround (std::clamp (over[c] + (1.0 - over[0]) * under[c], 0.0, 255.0));

                pixels.push_back (value);
            }

        return pixels;
    }

    // Pixels whose colour is plainly not the one expected (the drawing's own smoothing aside).
    int differingPixels (const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        // Both lists must have the same length and pixel order. The colour channel that differs
        // most decides, and a difference of exactly 48 still passes. The top byte is not compared.
        int count = 0;

        for (size_t i = 0; i < a.size(); ++i)
        {
            int largest = 0;

            for (int shift : { 16, 8, 0 })
                largest =
                    std::max (largest, std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff)));

            count += largest > 48 ? 1 : 0;
        }

        return count;
    }

    std::vector<uint32_t> shownIn (const Picture& picture, Area area)
    {
        std::vector<uint32_t> pixels;

        // Row by row, the order expectedView uses, so equal indices mean the same pixel.
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                pixels.push_back (picture.pixel (x, y));

        return pixels;
    }
}

namespace
{
    // Each picture is read once per test program.
    const Picture& artwork (const std::string& name)
    {
        // References into a std::map stay valid while others are inserted, so callers can hold the
        // background and a strip together. A picture that could not be read is kept as well,
        // empty, and so reports its failure once. There is no lock; use it from one thread.
        static std::map<std::string, Picture> read;
        const auto found = read.find (name);
        return found != read.end() ? found->second : read.emplace (name, readArtwork (name)).first->second;
    }

    // Has to hold before the checks read pixels at fixed coordinates.
    bool hasTheEditorsSize (const Picture& picture)
    {
        return picture.width == editorWidth && picture.height == editorHeight
            && picture.pixels.size() == (size_t) (editorWidth * editorHeight);
    }

    // What in the screenshot is not the editor as the checks below describe it; nothing when it is.
    std::vector<std::string> defaultControlFaults (const Picture& picture)
    {
        if (! hasTheEditorsSize (picture))
            return { "the screenshot is not the editor's size" };

        std::vector<std::string> faults;
        const auto& background = artwork ("Background.png");

        for (const auto& view : controlViews)
        {
            const auto& strip = artwork (view.strip);
            const auto shown = shownIn (picture, view.bounds);
            const auto expected = expectedView (view, background, strip, view.frame);
            const auto area = view.bounds.width * view.bounds.height;

            // Another state of the same control, to show that the comparison tells states apart.
            const auto frames = strip.height / view.cellHeight;
            // Takes the far end of the strip: frame 0 of 2 is compared with frame 1, frame 1 of 2
            // with frame 0, and frame 50 of 101 with frame 0.
            const auto other = expectedView (view, background, strip, view.frame < frames / 2 ? frames - 1 : 0);

            // Allows just under 2 % of the pixels to differ: for a 60 x 60 control 71 pass and 72
            // are a fault.
            if (const auto differing = differingPixels (shown, expected); differing >= area / 50)
                faults.push_back (std::string (view.what)
                                  + " is not drawn as its default state where the layout puts it ("
                                  + std::to_string (differing) + " of " + std::to_string (area) + " pixels differ)");

            // The two states must differ in more than 4 % of the pixels, twice the limit above, so
            // a control showing the other state cannot pass as the default one.
            if (differingPixels (expected, other) <= area / 25)
                faults.push_back (std::string (view.what) + ": its states look too much alike for this check");
        }

        return faults;
    }

    std::vector<std::string> artworkFaults (const Picture& picture)
    {
        if (! hasTheEditorsSize (picture))
            return { "the screenshot is not the editor's size" };

        // The artwork is drawn: many colours above the bottom bar, not the host window's white.
        std::set<uint32_t> colours;
        int white = 0;

        for (int y = 0; y < editorHeight - 29; ++y)
            for (int x = 0; x < editorWidth; ++x)
            {
                colours.insert (picture.pixel (x, y));
                // Compared as a whole value, so screenshots must have a zero top byte, unlike the
                // artwork with its alpha there. The test for black below relies on the same.
                white += picture.pixel (x, y) == 0xffffff ? 1 : 0;
            }

        std::vector<std::string> faults;

        if (colours.size() <= 200u)
            faults.push_back ("only " + std::to_string (colours.size()) + " colours above the bottom bar");

        // The limit is ten full rows' worth of white, wherever the pixels lie.
        if (white >= editorWidth * 10)
            faults.push_back (std::to_string (white) + " white pixels above the bottom bar");

        // The bottom bar is black around its buttons.
        for (const auto& [x, y] :
             { std::make_pair (300, editorHeight - 3), std::make_pair (editorWidth - 5, editorHeight - 15) })
            if (picture.pixel (x, y) != 0u)
                faults.push_back ("the bottom bar is not black at " + std::to_string (x) + ", " + std::to_string (y));

        return faults;
    }

    // Finding faults is kept apart from reporting them, so the same checks can also be asked as a
    // question without failing the test.
    void reportEach (const std::vector<std::string>& faults)
    {
        for (const auto& fault : faults)
            ADD_FAILURE() << fault;
    }
}

void expectControlsAtTheirDefaults (const Picture& picture) { reportEach (defaultControlFaults (picture)); }

void expectArtworkDrawn (const Picture& picture) { reportEach (artworkFaults (picture)); }

// Can be called repeatedly while the editor is still drawing, since faults found here are not
// reported; only an artwork file that cannot be read records a failure. The controls are compared
// only once the general look is right.
bool showsTheEditorAtItsDefaults (const Picture& picture)
{
    return artworkFaults (picture).empty() && defaultControlFaults (picture).empty();
}

} // namespace kq3test
