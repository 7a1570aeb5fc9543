/*
 * Registers the test behaviours and the Settings asset by name, with the fields content can set
 * and the operations it can call. The lists tie each content name to a member pointer.
 */
#include "test_behaviours.h"

#include "platform/core/registry.h"
#include "test_support.h"

using rb::test::Counter;
using rb::test::Lifespan;
using rb::test::Probe;
using rb::test::Recorder;
using rb::test::Settings;

// A member added to one of these classes stays unregistered until it gets its own Field or Op
// entry here.
REGISTER_BEHAVIOUR_AS(Recorder, "Recorder")
REGISTER_BEHAVIOUR_AS(Counter, "Counter")
REGISTER_BEHAVIOUR(Lifespan)
REGISTER_ASSET(Settings, Field("volume", &Settings::volume), Field("title", &Settings::title))
REGISTER_BEHAVIOUR(Probe,
    Field("count", &Probe::count), Field("speed", &Probe::speed), Field("flag", &Probe::flag),
    Field("label", &Probe::label), Field("offset", &Probe::offset), Field("turn", &Probe::turn),
    Field("mode", &Probe::mode), Field("numbers", &Probe::numbers), Field("route", &Probe::route),
    Field("target", &Probe::target), Field("peer", &Probe::peer), Field("targets", &Probe::targets),
    Field("spawn", &Probe::spawn), Field("settings", &Probe::settings), Field("onHit", &Probe::onHit),
    Op("Bump", &Probe::Bump), Op("SetSpeed", &Probe::SetSpeed), Op("Say", &Probe::Say),
    Op("Point", &Probe::Point))
