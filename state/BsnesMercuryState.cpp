// RetroArch's bsnes-mercury cores (Accuracy, Balanced, Performance): the core's state is
// bsnes's serialised state, "BST1" and a serializer version, the ROM's SHA-256, a description
// and the profile's name, then every part of the console one after another. Nothing in it
// names work RAM; its place was measured on the real cores for the game's kind of cartridge
// (HiROM, 8 KiB of battery RAM, no coprocessor), so only states of the version, profile and
// length measured are read, and every other is refused.

#include "state/StateContainers.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view Signature = "BST1";
constexpr std::uint32_t SerializerVersion = 27;
constexpr std::size_t ProfileAt = 584;
constexpr std::size_t ProfileLength = 16;
constexpr std::int32_t WorkRamLength = 131072;

struct Layout {
    std::string_view profile;
    std::size_t length;  // of the core's state
    std::int32_t workRam;
};

// Cartridge RAM comes before work RAM, so a cartridge of another kind moves it.
constexpr std::array Layouts{
    Layout{"Accuracy", 297876, 19107},
    Layout{"Balanced", 384040, 19107},
    Layout{"Performance", 329133, 19107},
};

// The profile's name as stored: its text, zero-padded to 16 bytes.
QString ProfileName(StateBytes state)
{
    if (state.size() < ProfileAt + ProfileLength)
        return {};
    const StateBytes field = state.subspan(ProfileAt, ProfileLength);
    const auto end = std::find(field.begin(), field.end(), 0);
    if (std::any_of(end, field.end(), [](std::uint8_t byte) { return byte != 0; })
        || std::any_of(field.begin(), end, [](std::uint8_t byte) { return byte < 0x20 || byte > 0x7E; }))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char *>(field.data()), end - field.begin());
}

Recognition RecogniseCoreState(StateBytes state)
{
    // Serializer versions are small numbers; four bytes beyond them are no version to name.
    constexpr std::uint32_t HighestVersion = 0xFFFF;
    const auto version = state.size() >= Signature.size() + 4
                             ? static_cast<std::uint32_t>(LittleEndian(state, Signature.size(), 4))
                             : HighestVersion + 1;
    if (version > HighestVersion)
        return Recognition::Unsupported(QStringLiteral("a bsnes save state"));
    if (version != SerializerVersion)
        return Recognition::Unsupported(
            QStringLiteral("a bsnes or higan save state of serializer version %1").arg(version));
    const QString profile = ProfileName(state);
    const auto layout = std::find_if(Layouts.begin(), Layouts.end(), [&profile](const Layout &known) {
        return profile == QLatin1String(known.profile.data(), static_cast<qsizetype>(known.profile.size()));
    });
    if (layout == Layouts.end()) {
        return Recognition::Unsupported(
            QStringLiteral("a bsnes save state of serializer version %1 from no bsnes-mercury profile").arg(version));
    }
    if (state.size() != layout->length) {
        return Recognition::Unsupported(
            QStringLiteral("a bsnes-mercury %1 save state of another kind of cartridge (%2 bytes, not %3)")
                .arg(profile)
                .arg(state.size())
                .arg(layout->length));
    }
    return Recognition::Found({layout->workRam, WorkRamLength}, QString::number(version),
                              QStringLiteral("bsnes-mercury ") + profile);
}

}  // namespace

Recognition RecogniseBsnesMercury(StateBytes bytes, Compression)
{
    const RetroArchCoreState core = FindRetroArchCoreState(bytes);
    const StateBytes state = bytes.subspan(core.offset, core.length);
    // A container that can't be read is the snes9x cores' to report.
    if (core.problem.verdict != Recognition::Verdict::NotThis || !Matches(state, 0, Signature))
        return {};
    Recognition inner = RecogniseCoreState(state);
    inner.wram.offset += static_cast<std::int32_t>(core.offset);
    inner.rastate = core.rastate;
    return inner;
}

bool IsWholeBsnesMercuryState(const StateBuffer &state)
{
    // Recognition took only the length RetroArch writes; the container must be closed too.
    const RetroArchCoreState core = FindRetroArchCoreState(state.bytes);
    return !core.rastate || core.ended;
}
