#pragma once
// The OpenAL extension names the sound system asks for. OpenAL Soft ships them in AL/alext.h;
// an OpenAL without that header (the browser's) gets the same tokens from the extensions'
// published values here. Whether an extension is really there is always asked at run time
// (alIsExtensionPresent, alcIsExtensionPresent), so where one is missing the feature degrades:
// no loopback device (the system runs silent, saying so), no device pause (voices are paused one
// by one), 16-bit buffers instead of float ones.

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#define AL_SOURCE_DISTANCE_MODEL 0x200
#define AL_SOURCE_SPATIALIZE_SOFT 0x1214
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_HRTF_SOFT 0x1992
#define ALC_OUTPUT_LIMITER_SOFT 0x199A
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice*);
#endif
