// The host's transport as the engine uses it: the rate its clock runs at, the tempo and the
// musical position, each of the last two with a mark of whether the host gave it.
#pragma once

namespace engine {

struct Transport {
    double sampleRate = 0.0;  // hertz
    double tempo = 0.0;       // beats per minute, used only when tempoValid
    double position = 0.0;    // quarter notes, used only when positionValid
    bool tempoValid = false;
    bool positionValid = false;
};

}  // namespace engine
