// A JACK client that plays a file into another client's stereo input after a second of silence
// and records that client's stereo output, for rendering through a real host such as jalv.
//   jack-loop IN.wav OUT.wav CLIENT
// The recording runs from the first cycle after the ports are connected until the file and
// four periods more have passed; frames and periods are the server's.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <jack/jack.h>

#include "AudioFile.h"

namespace {

// Shared by main and JACK's process thread. Main fills in everything before the client is
// activated; from then on position and recorded belong to the process thread until done is set or
// the client is deactivated. The two atomics are the only members both sides use while it runs.
struct Loop {
    jack_port_t* out[2] = {};
    jack_port_t* in[2] = {};
    const render::StereoAudio* signal = nullptr;
    std::vector<float> recorded[2];
    std::size_t silence = 0;
    std::size_t total = 0;
    std::size_t position = 0;
    std::atomic<bool> connected{false};
    std::atomic<bool> done{false};
};

// JACK's process thread.
int process(jack_nframes_t frames, void* data) {
    auto& loop = *static_cast<Loop*>(data);
    float* out[2];
    const float* in[2];
    // The buffers are asked for in every cycle, since JACK does not promise the same address the
    // next time.
    for (int c = 0; c < 2; ++c) {
        out[c] = static_cast<float*>(jack_port_get_buffer(loop.out[c], frames));
        in[c] = static_cast<const float*>(jack_port_get_buffer(loop.in[c], frames));
    }
    for (jack_nframes_t i = 0; i < frames; ++i) {
        // Tested for each frame, so the recording stops at exactly total even in the middle of a
        // cycle and never writes past the end of the vectors.
        const bool running = loop.connected.load(std::memory_order_acquire) && loop.position < loop.total;
        // Wraps to a huge number while the silence lasts; playing therefore compares position with
        // silence before s is used as an index. At 48000 Hz, position 48000 gives s = 0, the first
        // frame of the file.
        const std::size_t s = loop.position - loop.silence;
        const bool playing = running && loop.position >= loop.silence && s < loop.signal->frames();
        // Output is written even when nothing plays, because JACK does not clear the buffer.
        out[0][i] = playing ? loop.signal->left[s] : 0.0f;
        out[1][i] = playing ? loop.signal->right[s] : 0.0f;
        if (!running) continue;
        loop.recorded[0][loop.position] = in[0][i];
        loop.recorded[1][loop.position] = in[1][i];
        ++loop.position;
    }
    // The release pairs with main's acquire, so main sees the finished samples once it sees the
    // flag.
    if (loop.position == loop.total) loop.done.store(true, std::memory_order_release);
    return 0;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "jack-loop: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: jack-loop IN.wav OUT.wav CLIENT");
    const render::ReadResult input = render::readAudioFile(argv[1]);
    if (!input.error.empty()) return fail(input.error);
    const std::string target = argv[3];
    // Named after its target, which is of this run: a client's socket is named after the client.
    const std::string name = target + "-loop";
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, nullptr);
    if (client == nullptr) return fail("no JACK server");
    Loop loop;
    loop.signal = &input.audio;
    const jack_nframes_t rate = jack_get_sample_rate(client);
    if (static_cast<int>(rate) != input.audio.sampleRate) return fail("the server runs at another rate");
    loop.silence = rate;
    loop.total = loop.silence + input.audio.frames() + 4 * jack_get_buffer_size(client);
    for (auto& r : loop.recorded) r.assign(loop.total, 0.0f);
    const char* names[2][2] = {{"play_l", "play_r"}, {"record_l", "record_r"}};
    for (int c = 0; c < 2; ++c) {
        loop.out[c] = jack_port_register(client, names[0][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        loop.in[c] = jack_port_register(client, names[1][c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    jack_set_process_callback(client, process, &loop);
    if (jack_activate(client) != 0) return fail("cannot activate");
    const char* plugin[2][2] = {{"in_l", "in_r"}, {"out_l", "out_r"}};
    // The host registers its ports after it has started; wait for its last one, here rather than
    // with jack_lsp, whose fixed client name two runs on one machine would share.
    const std::string lastPort = target + ":" + plugin[1][1];
    for (int tries = 0; tries < 200 && jack_port_by_name(client, lastPort.c_str()) == nullptr; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int c = 0; c < 2; ++c) {
        const std::string own = std::string(jack_get_client_name(client)) + ":";
        if (jack_connect(client, (own + names[0][c]).c_str(), (target + ":" + plugin[0][c]).c_str()) != 0 ||
            jack_connect(client, (target + ":" + plugin[1][c]).c_str(), (own + names[1][c]).c_str()) != 0) {
            jack_client_close(client);
            return fail("cannot connect to " + target);
        }
    }
    loop.connected.store(true, std::memory_order_release);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!loop.done.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    jack_deactivate(client);
    jack_client_close(client);
    if (!loop.done.load()) return fail("the recording did not finish");
    render::StereoAudio out{static_cast<int>(rate), loop.recorded[0], loop.recorded[1]};
    const std::string error = render::writeAudioFile(argv[2], out);
    return error.empty() ? 0 : fail(error);
}
