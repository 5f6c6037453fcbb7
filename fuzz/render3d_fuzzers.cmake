# The G3DM model reader and the BMP texture decoder, with the clipping, projection and
# rasterizers that draw what they accept; included from CMakeLists.txt. The renderer's objects
# are shared with the track builder's library.
file(GLOB VORN_FUZZ_RENDER3D_SOURCES CONFIGURE_DEPENDS ${VORN_ROOT}/engine/render3d/*.cpp)
add_library(vorn_fuzz_render3d_objects OBJECT ${VORN_FUZZ_RENDER3D_SOURCES})
target_link_libraries(vorn_fuzz_render3d_objects PUBLIC vorn_fuzz_options)
set(VORN_FUZZ_RENDER3D_OBJECTS $<TARGET_OBJECTS:vorn_fuzz_render3d_objects>)
add_library(vorn_fuzz_render3d STATIC ${VORN_FUZZ_RENDER3D_OBJECTS} ${VORN_FUZZ_TEXT_OBJECTS})
target_link_libraries(vorn_fuzz_render3d PUBLIC vorn_fuzz_options vorn_fuzz_memory)
vorn_fuzzer(g3dm_fuzz vorn_fuzz_render3d)
vorn_fuzzer(texture_bmp_fuzz vorn_fuzz_render3d)
