#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

TEST(Placeholder, Builds) { Motewerk::Particles p; EXPECT_EQ(p.head, nullptr); }
