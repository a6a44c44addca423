// Inside the kit: libjpeg's fatal errors turned into a jump back to the caller, keeping the
// message libjpeg gave.
#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

// Set up with cinfo.err = jpeg_std_error(&errors.manager) and manager.error_exit = FailJpeg;
// `jump` is where a failure lands (setjmp before the first libjpeg call).
struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] inline void FailJpeg(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}
