/* The web build's Ogg Vorbis decoder (the desktop reads its sounds with libsndfile). */
#include <stb_vorbis.h>
