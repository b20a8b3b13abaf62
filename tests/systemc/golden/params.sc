
/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef stepper_H
#define stepper_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( stepper ) {
  static const int W = 2;
  static const int STEP = 3;
sc_in <sc_uint<4> >  d;
sc_out <sc_uint<4> > q;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method_q();
    SC_CTOR( stepper )
 : 
  d("d"),
  q("q"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    SC_METHOD( _sc_method_q ) ;
    sensitive << d ;
};
};
   void stepper::_sc_method_q() {
  q = (sc_uint<4>)(d.read()+(sc_uint<4>)3ul);
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif

/*Velk Core ver 20250428
  Date: <date>
*/
#ifndef ptop_H
#define ptop_H
#include <systemc.h>
template<typename T> int _velk_readmem(T array[], const char *file, int start, int end, int sft) ;

SC_MODULE( ptop ) {
  static const int STEP = 3;
stepper  u;
stepper  u2;
  sc_signal<sc_uint<4> > _u_d;
  sc_signal<sc_uint<4> > _u_q;
  sc_signal<bool > _u_p_reset;
  sc_signal<bool > _u_m_clock;
  sc_signal<sc_uint<4> > _u2_d;
  sc_signal<sc_uint<4> > _u2_q;
  sc_signal<bool > _u2_p_reset;
  sc_signal<bool > _u2_m_clock;
sc_in <sc_uint<4> >  x;
sc_out <sc_uint<4> > y;
sc_out <sc_uint<4> > z;
sc_in <bool>  p_reset;
sc_in <bool>  m_clock;

   void _sc_method__u_d();
   void _sc_method__u_q();
   void _sc_method__u_p_reset();
   void _sc_method__u_m_clock();
   void _sc_method__u2_d();
   void _sc_method__u2_q();
   void _sc_method__u2_p_reset();
   void _sc_method__u2_m_clock();
   void _sc_method_y();
   void _sc_method_z();
    SC_CTOR( ptop )
 : 
  u("u"),
  u2("u2"),
  _u_d("_u_d"),
  _u_q("_u_q"),
  _u_p_reset("_u_p_reset"),
  _u_m_clock("_u_m_clock"),
  _u2_d("_u2_d"),
  _u2_q("_u2_q"),
  _u2_p_reset("_u2_p_reset"),
  _u2_m_clock("_u2_m_clock"),
  x("x"),
  y("y"),
  z("z"),
  p_reset("p_reset"),
  m_clock("m_clock")
     {
    u2.p_reset(_u2_p_reset);
    u2.m_clock(_u2_m_clock);
    u2.q(_u2_q);
    u2.d(_u2_d);
    // u2.W ( 4 );
    u.p_reset(_u_p_reset);
    u.m_clock(_u_m_clock);
    u.q(_u_q);
    u.d(_u_d);
    SC_METHOD( _sc_method__u_d ) ;
    sensitive << x ;
    SC_METHOD( _sc_method__u_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__u_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method__u2_d ) ;
    sensitive << _u_q ;
    SC_METHOD( _sc_method__u2_p_reset ) ;
    sensitive << p_reset ;
    SC_METHOD( _sc_method__u2_m_clock ) ;
    sensitive << m_clock ;
    SC_METHOD( _sc_method_y ) ;
    sensitive << _u_q ;
    SC_METHOD( _sc_method_z ) ;
    sensitive << _u2_q ;
};
};
   void ptop::_sc_method__u_d() {
  _u_d = x.read();
}
   void ptop::_sc_method__u_q() {

}
   void ptop::_sc_method__u_p_reset() {
  _u_p_reset = p_reset.read();
}
   void ptop::_sc_method__u_m_clock() {
  _u_m_clock = m_clock.read();
}
   void ptop::_sc_method__u2_d() {
  _u2_d = _u_q.read();
}
   void ptop::_sc_method__u2_q() {

}
   void ptop::_sc_method__u2_p_reset() {
  _u2_p_reset = p_reset.read();
}
   void ptop::_sc_method__u2_m_clock() {
  _u2_m_clock = m_clock.read();
}
   void ptop::_sc_method_y() {
  y = _u_q.read();
}
   void ptop::_sc_method_z() {
  z = (sc_uint<4>)(_u2_q.read()+(sc_uint<4>)3ul);
}

/*Velk Core ver 20250428
  Date: <date>
*/
#endif
