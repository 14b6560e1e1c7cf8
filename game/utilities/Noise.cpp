/*
 * Turns a 3D point into a smooth, repeatable value. GetNoise passes the point to Simplex, which
 * finds the tetrahedron around it, and Corner adds up the shares of its four corners. The
 * permutation table picks each corner's gradient from its grid coordinates alone, so neighbouring
 * cells agree on the corners they share. The tables are compile-time constants and nothing else is
 * kept between calls, so call order does not matter.
 */
#include "game/utilities/Noise.h"

#include <array>
#include <cmath>

namespace {

// The permutation of 0..255 of the reference improved Perlin noise.
constexpr std::array<unsigned char, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The table repeated to 512 entries, so sums of two lookups need no wrap.
constexpr std::array<int, 512> MakePerm() {
  std::array<int, 512> p{};
  // The mask wraps the second half onto the first: entry 256 is entry 0 again, 151.
  for (int i = 0; i < 512; ++i) p[static_cast<std::size_t>(i)] = kPermutation[static_cast<std::size_t>(i & 255)];
  return p;
}
constexpr std::array<int, 512> kPerm = MakePerm();

// The 12 cube-edge gradients.
constexpr int kGrad3[12][3] = {{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                               {1, 0, -1}, {-1, 0, -1}, {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}};

constexpr double kF3 = 1.0 / 3.0;  // skew
constexpr double kG3 = 1.0 / 6.0;  // unskew

// No bounds check: i must lie in 0..511.
int Perm(int i) { return kPerm[static_cast<std::size_t>(i)]; }

// One simplex corner: (0.6 - r^2)^4 times the gradient's dot product with
// the offset, or 0 outside the corner's radius.
double Corner(int gradient, double x, double y, double z) {
  double t = 0.6 - x * x - y * y - z * z;
  // Must come before the squaring, which would turn a negative t positive and let distant corners
  // contribute.
  if (t < 0.0) return 0.0;
  t *= t;
  const int* g = kGrad3[gradient];
  return t * t * (g[0] * x + g[1] * y + g[2] * z);
}

double Simplex(double xin, double yin, double zin) {
  // Skew the input to find the simplex cell.
  const double s = (xin + yin + zin) * kF3;
  const int i = static_cast<int>(std::floor(xin + s));
  const int j = static_cast<int>(std::floor(yin + s));
  const int k = static_cast<int>(std::floor(zin + s));
  // Unskews the cell origin, leaving x0, y0, z0 as offsets from it in input space. For (1, 1, 1),
  // s is 1, the cell is (2, 2, 2), t is 1 and all three offsets are 0.
  const double t = (i + j + k) * kG3;
  const double x0 = xin - (i - t);
  const double y0 = yin - (j - t);
  const double z0 = zin - (k - t);

  // Which of the six tetrahedra of the cube: the offsets of the second and
  // third corners, ordered by the largest offset component.
  int i1, j1, k1, i2, j2, k2;
  // Offsets (0.3, 0.1, 0.2) rank x, z, y, so the walk steps along x, then z: corners (1, 0, 0) and
  // (1, 0, 1).
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
    } else {
      i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
    }
  } else {
    if (y0 < z0) {
      i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
    } else if (x0 < z0) {
      i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
    } else {
      i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
    }
  }
  // Each step along an axis raises i + j + k by one and so t by kG3, hence one, two and three
  // times kG3 for the later corners.
  const double x1 = x0 - i1 + kG3, y1 = y0 - j1 + kG3, z1 = z0 - k1 + kG3;
  const double x2 = x0 - i2 + 2.0 * kG3, y2 = y0 - j2 + 2.0 * kG3, z2 = z0 - k2 + 2.0 * kG3;
  const double x3 = x0 - 1.0 + 3.0 * kG3, y3 = y0 - 1.0 + 3.0 * kG3, z3 = z0 - 1.0 + 3.0 * kG3;

  // The mask also maps negative cells into 0..255 (-1 becomes 255), so the gradients repeat every
  // 256 cells.
  const int ii = i & 255, jj = j & 255, kk = k & 255;
  const int g0 = Perm(ii + Perm(jj + Perm(kk))) % 12;
  // The largest index is 255 + 1 + 255 = 511, the last entry of kPerm.
  const int g1 = Perm(ii + i1 + Perm(jj + j1 + Perm(kk + k1))) % 12;
  const int g2 = Perm(ii + i2 + Perm(jj + j2 + Perm(kk + k2))) % 12;
  const int g3 = Perm(ii + 1 + Perm(jj + 1 + Perm(kk + 1))) % 12;
  return Corner(g0, x0, y0, z0) + Corner(g1, x1, y1, z1) + Corner(g2, x2, y2, z2) + Corner(g3, x3, y3, z3);
}

}  // namespace

float Noise::GetNoise(float pX, float pY, float pZ) noexcept {
  const double n = Simplex(pX, pY, pZ);
  // Not clamped; n = 0.01 gives 0.66.
  return static_cast<float>((32.0 * n + 1.0) / 2.0);
}
