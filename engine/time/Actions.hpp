#pragma once
// Every action family in one include.
#include "engine/time/Action.hpp"
#include "engine/time/Animation.hpp"
#include "engine/time/CompositeActions.hpp"
#include "engine/time/EaseActions.hpp"
#include "engine/time/InstantActions.hpp"
#include "engine/time/IntervalActions.hpp"
