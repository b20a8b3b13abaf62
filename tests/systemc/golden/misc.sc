
/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef misc_H
#define misc_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( misc ) {
  sc_signal<sc_uint<4> > q;
  sc_signal<sc_uint<4> > m [4] ;
  sc_signal<sc_uint<4> > _net_0;
sc_in <sc_uint<1> >  a;
sc_in <sc_uint<1> >  we;
sc_in <sc_uint<4> >  d;
sc_out<sc_uint<1> > idle;
sc_out <sc_uint<4> > r;
sc_out <sc_uint<4> > k;
sc_out <sc_uint<4> > m2;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method__net_0();
   void _sc_method_idle();
   void _sc_method_r();
   void _sc_method_k();
   void _sc_method_m2();
void _sc_method_q() ;
void _sc_method_m() ;
    SC_CTOR( misc )
 : 
  q("q"),
  _net_0("_net_0"),
  a("a"),
  we("we"),
  d("d"),
  idle("idle"),
  r("r"),
  k("k"),
  m2("m2"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    SC_METHOD( _sc_method_q ) ;
    sensitive << m_clock.pos() << p_reset.pos() 
;
    SC_METHOD( _sc_method_m ) ;
    sensitive << m_clock.pos();
    dont_initialize();
    SC_METHOD( _sc_method__net_0 ) ;
    for (int _i = 0; _i < 4; ++_i) sensitive << m[_i];
   idle.initialize(0);
    SC_METHOD( _sc_method_r ) ;
    sensitive << q ;
    SC_METHOD( _sc_method_k ) ;
    SC_METHOD( _sc_method_m2 ) ;
    sensitive << _net_0 ;
};
};
   void misc::_sc_method__net_0() {
  _net_0 = (m[(sc_uint<2>)((sc_uint<2>)2ul)].read());
}
   void misc::_sc_method_idle() {

}
   void misc::_sc_method_r() {
  r = q.read();
}
   void misc::_sc_method_k() {
  k = (sc_uint<4>)5ul;
}
   void misc::_sc_method_m2() {
  m2 = _net_0.read();
}
void misc::_sc_method_q() {
	if (p_reset)
     q = (sc_uint<4>)0ul;
	else
	if ((sc_uint<1>)(a.read()!=(sc_uint<1>)0ul))
      q = (sc_uint<4>)1ul;
}
void misc::_sc_method_m() {
   if ((sc_uint<1>)(we.read()!=(sc_uint<1>)0ul) )
     m[((sc_uint<2>)((sc_uint<2>)2ul))] = d.read();
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif
