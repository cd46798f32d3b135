// The sound library of the benchmarks that run the whole window.
#pragma once

#include "audio/AudioLibrary.h"

// No sound device: the library refuses every load and the game plays on silently.
class TSilentAudio final : public IAudioLibrary {
public:
    uint32_t GetVersion() override { return 0; }
    bool Init(int) override { return false; }
    bool Start() override { return false; }
    bool Pause() override { return false; }
    bool Stop() override { return false; }
    void Free() override {}
    void SetGlobalVolumes(int, int, int) override {}
    TAudioHandle SampleLoad(std::span<const uint8_t>, int) override { return 0; }
    void SampleFree(TAudioHandle) override {}
    TAudioHandle SamplePlayEx(TAudioHandle, int, int) override { return 0; }
    void SampleStop(TAudioHandle) override {}
    TAudioHandle MusicLoad(std::span<const uint8_t>) override { return 0; }
    void MusicFree(TAudioHandle) override {}
    bool MusicPlayEx(TAudioHandle, int) override { return false; }
    int MusicGetLength(TAudioHandle) override { return 0; }
    void ChannelSetAttributes(TAudioHandle, int, int) override {}
    void ChannelSlideAttributes(TAudioHandle, int, int, int) override {}
    void ChannelStop(TAudioHandle) override {}
};
