// The presentation reader on a slide of any bytes, put into a presentation
// with one slide.

#include "fuzz_file.hpp"
#include "slides_reader.hpp"
#include "slides_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::scratch_path(".pptx");
  fuzz::write_blank(path);
  {
    officecli::Package package = officecli::Package::open(path);
    officecli::Request slide;
    slide.type = "slide";
    slide.props = {{"layout", "title"}, {"title", "first"}};
    officecli::add_to_slides(package, "/", slide);
    package.write("ppt/slides/slide1.xml", std::string(reinterpret_cast<const char*>(data), size));
    package.save();
  }
  fuzz::answered([&] { officecli::describe_slides(officecli::Package::open(path), 2); });
  ::unlink(path.c_str());
  return 0;
}
