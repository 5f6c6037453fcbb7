# The G3DM model reader and the BMP texture decoder, with the clipping, projection and
# rasterizers that draw what they accept; included from CMakeLists.txt.
add_library(vorn_fuzz_render3d STATIC
  ${VORN_ROOT}/engine/core/fixed_math.cpp
  ${VORN_ROOT}/engine/render3d/g3dm_model.cpp
  ${VORN_ROOT}/engine/render3d/texture.cpp
  ${VORN_ROOT}/engine/render3d/vec3.cpp
  ${VORN_ROOT}/engine/render3d/mat3_ops.cpp
  ${VORN_ROOT}/engine/render3d/camera.cpp
  ${VORN_ROOT}/engine/render3d/scene_node.cpp
  ${VORN_ROOT}/engine/render3d/projection.cpp
  ${VORN_ROOT}/engine/render3d/clipping.cpp
  ${VORN_ROOT}/engine/render3d/raster_affine.cpp
  ${VORN_ROOT}/engine/render3d/raster_persp.cpp
  ${VORN_ROOT}/engine/render3d/raster_flat.cpp)
target_link_libraries(vorn_fuzz_render3d PUBLIC vorn_fuzz_options vorn_fuzz_memory)
vorn_fuzzer(g3dm_fuzz vorn_fuzz_render3d)
vorn_fuzzer(texture_bmp_fuzz vorn_fuzz_render3d)
