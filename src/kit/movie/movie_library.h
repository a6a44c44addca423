// Inside the kit: FFmpeg's calls, found in its shared libraries at run time. The program does not
// link FFmpeg, so the loader does not map its hundred libraries before the first frame; they are
// opened on a thread of their own once the kit has started, and the first movie waits for them.
#pragma once

#include <string>

#include "kit/movie/movie_library_load.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The shared libraries, in the order they are opened (each one's needs before it).
enum MovieLibraryFile {
  kMovieLibraryAvUtil,
  kMovieLibraryAvCodec,
  kMovieLibraryAvFormat,
  kMovieLibrarySwScale,
  kMovieLibrarySwResample,
  kMovieLibraryFileCount
};

// Every FFmpeg call the movie code makes, with the library that holds it.
#define KUV_MOVIE_LIBRARY_CALLS(X)                       \
  X(kMovieLibraryAvUtil, av_channel_layout_compare)      \
  X(kMovieLibraryAvUtil, av_channel_layout_copy)         \
  X(kMovieLibraryAvUtil, av_channel_layout_uninit)       \
  X(kMovieLibraryAvUtil, av_frame_alloc)                 \
  X(kMovieLibraryAvUtil, av_frame_free)                  \
  X(kMovieLibraryAvUtil, av_frame_unref)                 \
  X(kMovieLibraryAvUtil, av_free)                        \
  X(kMovieLibraryAvUtil, av_freep)                       \
  X(kMovieLibraryAvUtil, av_log_set_level)               \
  X(kMovieLibraryAvUtil, av_malloc)                      \
  X(kMovieLibraryAvUtil, av_rescale)                     \
  X(kMovieLibraryAvUtil, av_rescale_q)                   \
  X(kMovieLibraryAvUtil, av_strerror)                    \
  X(kMovieLibraryAvCodec, av_packet_alloc)               \
  X(kMovieLibraryAvCodec, av_packet_free)                \
  X(kMovieLibraryAvCodec, av_packet_unref)               \
  X(kMovieLibraryAvCodec, avcodec_alloc_context3)        \
  X(kMovieLibraryAvCodec, avcodec_find_decoder)          \
  X(kMovieLibraryAvCodec, avcodec_flush_buffers)         \
  X(kMovieLibraryAvCodec, avcodec_free_context)          \
  X(kMovieLibraryAvCodec, avcodec_open2)                 \
  X(kMovieLibraryAvCodec, avcodec_parameters_to_context) \
  X(kMovieLibraryAvCodec, avcodec_receive_frame)         \
  X(kMovieLibraryAvCodec, avcodec_send_packet)           \
  X(kMovieLibraryAvFormat, av_find_best_stream)          \
  X(kMovieLibraryAvFormat, av_read_frame)                \
  X(kMovieLibraryAvFormat, av_seek_frame)                \
  X(kMovieLibraryAvFormat, avformat_alloc_context)       \
  X(kMovieLibraryAvFormat, avformat_close_input)         \
  X(kMovieLibraryAvFormat, avformat_find_stream_info)    \
  X(kMovieLibraryAvFormat, avformat_flush)               \
  X(kMovieLibraryAvFormat, avformat_open_input)          \
  X(kMovieLibraryAvFormat, avio_alloc_context)           \
  X(kMovieLibraryAvFormat, avio_context_free)            \
  X(kMovieLibraryAvFormat, avio_seek)                    \
  X(kMovieLibrarySwScale, sws_freeContext)               \
  X(kMovieLibrarySwScale, sws_getCachedContext)          \
  X(kMovieLibrarySwScale, sws_scale)                     \
  X(kMovieLibrarySwResample, swr_alloc_set_opts2)        \
  X(kMovieLibrarySwResample, swr_convert)                \
  X(kMovieLibrarySwResample, swr_free)                   \
  X(kMovieLibrarySwResample, swr_get_out_samples)        \
  X(kMovieLibrarySwResample, swr_init)

// The calls, typed as the headers compiled against declare them.
struct MovieLibrary {
#define KUV_MOVIE_LIBRARY_FIELD(file, name) decltype(&::name) name = nullptr;
  KUV_MOVIE_LIBRARY_CALLS(KUV_MOVIE_LIBRARY_FIELD)
#undef KUV_MOVIE_LIBRARY_FIELD
};

// The calls, once every library and call was found: waits for the load StartMovieLibraryLoad
// started (or loads here when none was). Null when a library or a call is missing; the cause is
// logged the first time. Main thread only.
const MovieLibrary* GetMovieLibrary();
