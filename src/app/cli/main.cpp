#include <iostream>

int main()
{
    std::cerr << "flarecal-cli: no commands yet\n";
    return 1;
}
