// The JPEG module: the one user of libjpeg, a library of the program folder
// loaded with the first JPEG picture written (charts/JpegWriter.h).
#include "charts/JpegWriter.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps
// back to the encoder with the library's message.
struct TJpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
    auto *e = reinterpret_cast<TJpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Plain data only between setjmp and a possible longjmp, so that the jump
// skips no destructor. The output buffer is allocated by libjpeg; the caller
// frees it with free().
bool Compress(const unsigned char *rgb, int width, int height, int stride, int quality, unsigned char **out,
              unsigned long *outSize, TJpegError &err)
{
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(rgb + std::size_t(cinfo.next_scanline) * std::size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

extern "C" Q_DECL_EXPORT bool TrellinCompressJpeg(const unsigned char *rgb, int width, int height, int stride,
                                                  int quality, QByteArray *out, QByteArray *error)
{
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    TJpegError err{};
    const bool ok = Compress(rgb, width, height, stride, quality, &buffer, &size, err);
    if (ok && buffer)
        *out = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    if (!ok)
        *error = QByteArray(err.message);
    return ok;
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TCompressJpegEntry CheckedEntry = &TrellinCompressJpeg;
