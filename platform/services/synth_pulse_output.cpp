#include "platform/services/synth_pulse_output.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/services/synth_sound.h"

namespace orv::platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int Channels = 2;
constexpr size_t FrameBytes = Channels * sizeof(float);
constexpr int Block = 64; // frames computed at a time, FluidSynth's own block

// The room kept for one request; a larger one is allocated when it comes.
constexpr size_t RequestRoom = SynthSampleRate / 10;

// How long a server may take to accept the connection and the stream.
constexpr auto ConnectTime = std::chrono::seconds(2);

// The priority FluidSynth's own drivers ask for. Without the right to it the
// request is refused and the thread runs as any other.
constexpr int RealtimePriority = 60;

uint32_t BytesOf(int ms) {
    return uint32_t(SynthSampleRate * ms / 1000 * FrameBytes);
}

enum class Progress { Waiting, Ready, Failed };

} // namespace

struct SynthPulseOutput::Connection {
    SynthRender render;
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::vector<float> left = std::vector<float>(Block), right = std::vector<float>(Block);
    std::vector<float> frames = std::vector<float>(RequestRoom * Channels);
    Clock::time_point lastRequest = Clock::now();

    ~Connection() {
        if (thread.joinable()) {
            stop = true;
            pa_mainloop_wakeup(loop);
            thread.join();
        }
        if (stream) {
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream); // what it holds is dropped
            pa_stream_unref(stream);
        }
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_mainloop_free(loop);
    }

    // Runs the loop on this thread until `progress` is no longer Waiting or
    // the time is up.
    template <class Check> bool Await(Check progress) {
        const auto deadline = Clock::now() + ConnectTime;
        for (;;) {
            const Progress now = progress();
            if (now != Progress::Waiting) return now == Progress::Ready;
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0 || pa_mainloop_prepare(loop, int(left.count())) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                return false;
        }
    }

    // The server asks for `bytes` more: computed now, the messages sent
    // since the last request spread over them by their times.
    static void OnWrite(pa_stream* stream, size_t bytes, void* data) {
        auto* c = static_cast<Connection*>(data);
        const size_t total = bytes / FrameBytes;
        if (total == 0) return;
        const Clock::time_point now = Clock::now(), last = c->lastRequest;
        c->lastRequest = now;
        if (c->frames.size() < total * Channels) c->frames.resize(total * Channels);
        for (size_t done = 0; done < total;) {
            const int count = int(std::min(total - done, size_t(Block)));
            done += size_t(count);
            const auto sentBy = last + (now - last) * int64_t(done) / int64_t(total);
            c->render(c->left.data(), c->right.data(), count, sentBy);
            float* out = &c->frames[(done - size_t(count)) * Channels];
            for (int i = 0; i < count; ++i) {
                out[2 * i] = c->left[size_t(i)];
                out[2 * i + 1] = c->right[size_t(i)];
            }
        }
        pa_stream_write(stream, c->frames.data(), total * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
    }

    void Run() {
        sched_param param{};
        param.sched_priority = RealtimePriority;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
        while (!stop) {
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break; // the server went away
        }
    }
};

std::unique_ptr<SynthPulseOutput> SynthPulseOutput::Open(SynthRender render) {
    auto c = std::make_unique<Connection>();
    c->render = std::move(render);
    c->loop = pa_mainloop_new();
    if (!c->loop) return nullptr;
    c->context = pa_context_new(pa_mainloop_get_api(c->loop), "Orvela");
    if (!c->context || pa_context_connect(c->context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return nullptr;
    const bool connected = c->Await([&] {
        const pa_context_state_t state = pa_context_get_state(c->context);
        return state == PA_CONTEXT_READY   ? Progress::Ready
               : PA_CONTEXT_IS_GOOD(state) ? Progress::Waiting
                                           : Progress::Failed;
    });
    if (!connected) return nullptr;

    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(SynthSampleRate), Channels};
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    c->stream = pa_stream_new_with_proplist(c->context, "Built-in Synthesizer", &format, nullptr,
                                            properties);
    pa_proplist_free(properties);
    if (!c->stream) return nullptr;
    pa_stream_set_write_callback(c->stream, Connection::OnWrite, c.get());
    // With ADJUST_LATENCY the server sizes its own buffer so that the whole
    // way to the speakers takes tlength.
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = BytesOf(SynthPulseLatencyMs);
    attr.prebuf = uint32_t(-1);
    attr.minreq = BytesOf(SynthPulseRequestMs);
    attr.fragsize = uint32_t(-1);
    if (pa_stream_connect_playback(c->stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0)
        return nullptr;
    const bool playing = c->Await([&] {
        const pa_stream_state_t state = pa_stream_get_state(c->stream);
        return state == PA_STREAM_READY   ? Progress::Ready
               : PA_STREAM_IS_GOOD(state) ? Progress::Waiting
                                          : Progress::Failed;
    });
    if (!playing) return nullptr;
    Connection* running = c.get();
    c->thread = std::thread([running] { running->Run(); });
    return std::unique_ptr<SynthPulseOutput>(new SynthPulseOutput(std::move(c)));
}

SynthPulseOutput::SynthPulseOutput(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

SynthPulseOutput::~SynthPulseOutput() = default;

} // namespace orv::platform
