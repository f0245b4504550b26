#include "shell/assets/brotli_stream.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace shell::assets {
namespace {
constexpr std::size_t kBlock = 4096;
}

std::optional<std::string> decompress(std::string_view stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  out.reserve(stream.size());  // the stored size; the buffer grows as the output needs
  std::array<std::uint8_t, kBlock> block;
  const auto* input = reinterpret_cast<const std::uint8_t*>(stream.data());
  std::size_t consumed = 0;

  for (;;) {
    // Feed at most one input block at a time.
    const std::size_t chunk = std::min(kBlock, stream.size() - consumed);
    std::size_t available_in = chunk;
    const std::uint8_t* next_in = input + consumed;
    BrotliDecoderResult result;
    do {
      std::size_t available_out = block.size();
      std::uint8_t* next_out = block.data();
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                             &available_out, &next_out, nullptr);
      out.append(reinterpret_cast<const char*>(block.data()), block.size() - available_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    consumed += chunk - available_in;

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream's end mean the stored data is not one stream.
        if (consumed != stream.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stream.size()) return std::nullopt;  // truncated
        break;
      default:
        return std::nullopt;
    }
  }
}

}  // namespace shell::assets
