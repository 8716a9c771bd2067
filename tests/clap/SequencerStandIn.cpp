// A stand-in for the ALSA sequencer, for running Qtractor's GUI on a machine without one (no
// /dev/snd/seq, as in containers and on CI): preloaded, it answers the calls that Qtractor's
// MIDI engine makes on a sequencer handle, as a sequencer with no other client and no events
// would, so that Qtractor's engine starts on JACK alone. The calls on the sequencer's info
// records are left to the real library, as they touch no device.
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
int events[2] = {-1, -1};  // a pipe that is never written: the MIDI input thread waits on it
int nextPort = 0;
}  // namespace

extern "C" {
int snd_seq_open(void** handle, const char*, int, int) {
    if (events[0] < 0 && pipe(events) != 0) return -errno;
    *handle = events;
    return 0;
}
int snd_seq_close(void*) { return 0; }
int snd_seq_client_id(void*) { return 128; }
int snd_seq_set_client_name(void*, const char*) { return 0; }
int snd_seq_alloc_queue(void*) { return 0; }
int snd_seq_free_queue(void*, int) { return 0; }
int snd_seq_create_simple_port(void*, const char*, unsigned, unsigned) { return nextPort++; }
int snd_seq_delete_simple_port(void*, int) { return 0; }
int snd_seq_drain_output(void*) { return 0; }
int snd_seq_drop_input(void*) { return 0; }
int snd_seq_drop_output(void*) { return 0; }
int snd_seq_event_input(void*, void** event) {
    *event = nullptr;
    return -EAGAIN;
}
int snd_seq_event_input_pending(void*, int) { return 0; }
int snd_seq_event_output(void*, void*) { return 0; }
int snd_seq_event_output_direct(void*, void*) { return 0; }
int snd_seq_get_any_client_info(void*, int, void*) { return -ENOENT; }
int snd_seq_get_any_port_info(void*, int, int, void*) { return -ENOENT; }
int snd_seq_get_port_info(void*, int, void*) { return -ENOENT; }
int snd_seq_set_port_info(void*, int, void*) { return 0; }
int snd_seq_get_queue_status(void*, int, void*) { return 0; }
int snd_seq_get_queue_tempo(void*, int, void*) { return 0; }
int snd_seq_set_queue_tempo(void*, int, void*) { return 0; }
int snd_seq_set_queue_timer(void*, int, void*) { return 0; }
int snd_seq_control_queue(void*, int, int, int, void*) { return 0; }
int snd_seq_poll_descriptors_count(void*, short) { return 1; }
int snd_seq_poll_descriptors(void*, pollfd* descriptors, unsigned space, short) {
    if (space < 1) return 0;
    descriptors[0] = {events[0], POLLIN, 0};
    return 1;
}
int snd_seq_query_next_client(void*, void*) { return -ENOENT; }
int snd_seq_query_next_port(void*, void*) { return -ENOENT; }
int snd_seq_query_port_subscribers(void*, void*) { return -ENOENT; }
int snd_seq_remove_events(void*, void*) { return 0; }
int snd_seq_subscribe_port(void*, void*) { return 0; }
int snd_seq_unsubscribe_port(void*, void*) { return 0; }
}
