#pragma once

namespace tempest {

// The one way out of a run the user left by closing the window: raised from
// inside the nested event loops a run keeps, caught where the run began,
// which then ends quietly. Nothing else crosses an event dispatch.
struct RunAbandoned {};

}  // namespace tempest
