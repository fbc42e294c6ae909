// Room for one more element before a change that must not be left half done: the vector grows
// by doubling, so that making room ahead of every insert stays linear over a run.
#pragma once

#include <cstddef>

template <class Vector> void itfRoomForOneMore(Vector& vector) {
    if (vector.size() == vector.capacity())
        vector.reserve(vector.size() < 8 ? 8 : 2 * vector.size());
}
