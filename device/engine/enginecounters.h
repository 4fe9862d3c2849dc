#pragma once

namespace device {

// What the request engine did to keep replies with their requests, since it was made. Read by
// whoever shows the link's health; the engine only ever counts up.
struct EngineCounters
{
    // Frames found waiting on the link before a request went out, with no reply owed.
    int drained = 0;
    // Late replies owed to requests that had timed out, dropped before the next request.
    int lateDropped = 0;
    // Owed replies that never came within the wait for them (lost on the way).
    int owedGivenUp = 0;
    // Frames read while a request was in flight that could not be its reply, dropped.
    int mismatched = 0;
    // Exchanges that ended without a reply in time.
    int timeouts = 0;
    // Requests sent again after no usable reply.
    int resends = 0;
};

} // namespace device
