#include "bike/pedal_controls.hpp"
